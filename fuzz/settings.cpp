// The settings file NorvoLogicFuncWiz.conf on fuzzed bytes, read from disk as the service
// client reads it before every request. The service settings always lie in their ranges, the
// file read gives what its text parses to, and a request built with settings that are not
// refused carries no line break, NUL or control character in its headers and a well-formed
// envelope whose namespace reads back.
#include "FuzzSupport.h"

#include "entry/ConnectionFacts.h"
#include "host/LibraryFolder.h"
#include "host/Settings.h"
#include "library/LibraryStart.h"
#include "service/ServiceConfig.h"
#include "service/ServiceRequest.h"

#include <pugixml.hpp>

#include <algorithm>

namespace {

bool hasControlCharacter(const QByteArray& bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using nlw::service::ServiceConfig;
    nlw::startLibrary(); // the request's blocks come from the XML creator component
    const QByteArray bytes = nlw::fuzz::bytesOf(data, size);
    const QString& folder = nlw::fuzz::scratchFolder();
    nlw::fuzz::writeFile(folder + QLatin1Char('/') + QLatin1String(nlw::Settings::FileName), bytes);
    nlw::setDataFolderOverride(folder);
    const ServiceConfig config = ServiceConfig::current();

    const ServiceConfig parsed =
        ServiceConfig::fromSettings(nlw::Settings::parse(QString::fromUtf8(bytes)));
    if (qint64(size) > nlw::Settings::MaxFileBytes) {
        if (config.problem.isEmpty())
            nlw::fuzz::fail("a settings file beyond the bound is not refused");
        return 0;
    }
    if (config.namespaceBase != parsed.namespaceBase ||
        config.connectTimeoutSeconds != parsed.connectTimeoutSeconds ||
        config.totalTimeoutSeconds != parsed.totalTimeoutSeconds ||
        config.problem != parsed.problem)
        nlw::fuzz::fail("the file read differs from the parse of its text");
    for (const int seconds : {config.connectTimeoutSeconds, config.totalTimeoutSeconds}) {
        if (seconds < 1 || seconds > 24 * 60 * 60)
            nlw::fuzz::fail("a time-out lies outside its range");
    }
    if (config.namespaceBase.isEmpty())
        nlw::fuzz::fail("the service namespace is empty");
    if (!config.problem.isEmpty())
        return 0;

    const auto post = nlw::service::buildServiceRequest(
        QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"),
        QStringLiteral("<UDF>MAIN</UDF>"),
        nlw::ConnectionFacts{QStringLiteral("http://127.0.0.1:1"), QStringLiteral("u"),
                             QStringLiteral("s"), QStringLiteral("a")},
        config.namespaceBase);
    if (!post)
        nlw::fuzz::fail("no request is built with sound settings");
    for (const auto& [name, value] : post->headers) {
        if (hasControlCharacter(name) || hasControlCharacter(value))
            nlw::fuzz::fail("a header holds a control character");
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(post->body.constData(), size_t(post->body.size()), pugi::parse_default,
                         pugi::encoding_utf8))
        nlw::fuzz::fail("the envelope is not well formed");
    const QString ns = QString::fromUtf8(doc.child("soap:Envelope")
                                             .child("soap:Body")
                                             .child("NewQueryMethod")
                                             .attribute("xmlns")
                                             .value());
    if (!ns.startsWith(config.namespaceBase))
        nlw::fuzz::fail("the envelope's namespace does not read back");
    return 0;
}
