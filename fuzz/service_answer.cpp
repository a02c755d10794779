// The admin service answer as the client reads it (readAnswer), and the CDATA and envelope
// helpers the request is built with: every envelope must parse and give its blocks back, and
// the stand-in server's answer of any lines must read back as those lines.
#include "FuzzSupport.h"

#include "QueryAnswers.h"
#include "ServiceQuery.h"

#include "service/AnswerReader.h"
#include "service/Envelope.h"

#include <pugixml.hpp>

#include <algorithm>

namespace {

// What an XML reader gives back for a text: line ends normalised to LF.
QString asRead(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString blockText(const pugi::xml_node& call, const char* name)
{
    std::string text;
    for (pugi::xml_node n = call.child(name).first_child(); n; n = n.next_sibling())
        text += n.value();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nlw::service;
    const QByteArray body = nlw::fuzz::bytesOf(data, size);
    (void)readAnswer(body);

    // A NUL cannot travel in XML.
    if (body.contains('\0'))
        return 0;

    // The same bytes as the lines of a server answer.
    const QByteArray answer = QByteArray::fromStdString(
        nlw::admin::resultEnvelope(nlw::admin::serviceNamespaceFor(DefaultNamespaceBase), [&body] {
            std::vector<std::string> lines;
            for (const QByteArray& line : body.split('\n'))
                lines.push_back(line.toStdString());
            return lines;
        }()));
    if (readAnswer(answer) != withCrLf(QString::fromUtf8(body)))
        nlw::fuzz::fail("the server's answer lines do not read back");

    // The same bytes as the three blocks of a request.
    const QString text = QString::fromUtf8(body);
    // Split between characters, never inside a surrogate pair.
    auto cut = [&text](qsizetype at) {
        return at > 0 && at < text.size() && text[at].isLowSurrogate() ? at + 1 : at;
    };
    const qsizetype first = cut(text.size() / 3);
    const qsizetype second = std::max(first, cut(2 * text.size() / 3));
    EnvelopeBlocks blocks{text.left(first), text.mid(first, second - first), text.mid(second)};
    const QString context = withoutCdataMarkers(blocks.context);
    const QString security = withoutCdataMarkers(blocks.security);

    const QByteArray envelope =
        buildEnvelope(serviceNamespace(QLatin1String(DefaultNamespaceBase)), blocks).toUtf8();
    pugi::xml_document doc;
    if (!doc.load_buffer(envelope.constData(), size_t(envelope.size()),
                         pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8))
        nlw::fuzz::fail("the envelope is not well formed");
    const pugi::xml_node call =
        doc.child("soap:Envelope").child("soap:Body").child("NewQueryMethod");
    if (blockText(call, "strParameter") != asRead(blocks.parameter))
        nlw::fuzz::fail("the parameter block does not read back");
    if (blockText(call, "strContext") != asRead(context))
        nlw::fuzz::fail("the context block does not read back");
    if (blockText(call, "strSecurity") != asRead(security))
        nlw::fuzz::fail("the security block does not read back");
    return 0;
}
