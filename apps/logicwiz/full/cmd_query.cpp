// logicwiz query: one admin service request, as the UDF tab sends it, for administrators.
// Prints the answer text as it is (CR LF between lines); a request that failed, or an answer
// with an HTTP error status, is named on stderr and ends with ExitFailed.
#include "CommandLine.h"
#include "ProgramModules.h"

#include "entry/ConnectionFacts.h"
#include "service/ClientComponents.h"
#include "service/QueryAdminService.h"
#include "service/ServiceConfig.h"
#include "service/ServiceRequest.h"

#include <cstdio>

namespace {

using namespace logicwiz;

// The byte count comes from the array, not from a terminator, so a zero byte in an answer does not
// cut the output short.
void write(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int runQuery(const QStringList& args)
{
    CommandLine line(
        QStringLiteral("query"),
        QStringLiteral("--server URL --user U --appset S --app A [--dump-request] "
                       "FRAGMENT"),
        QStringLiteral("Sends one admin service request as the UDF tab does (data object "
                       "GETFILELIST, service AdminMainService) with the query FRAGMENT, for "
                       "example '<UDF>MAIN</UDF>', and prints the answer text, one line each "
                       "(LF, the last one ended too). A request that fails (connection refused, "
                       "host not found, time-out, an HTTP error status) is named on stderr."));
    line.addValueOption(QStringLiteral("server"), QStringLiteral("URL"),
                        QStringLiteral("the admin server's base address (http:// or https://)"));
    line.addValueOption(QStringLiteral("user"), QStringLiteral("U"), QStringLiteral("user id"));
    line.addValueOption(QStringLiteral("appset"), QStringLiteral("S"),
                        QStringLiteral("application set"));
    line.addValueOption(QStringLiteral("app"), QStringLiteral("A"), QStringLiteral("application"));
    line.addFlag(QStringLiteral("dump-request"),
                 QStringLiteral("print the address, the headers and the envelope first"));
    if (const auto done = line.parse(args))
        return *done;
    const auto server = line.value(QStringLiteral("server"));
    const auto user = line.value(QStringLiteral("user"));
    const auto appSet = line.value(QStringLiteral("appset"));
    const auto app = line.value(QStringLiteral("app"));
    if (!server || !user || !appSet || !app)
        return line.usageError(QStringLiteral("--server, --user, --appset and --app are needed"));
    if (line.positional().size() != 1)
        return line.usageError(QStringLiteral("one query FRAGMENT is needed"));
    const QString fragment = line.positional().first();
    // The request's blocks come from the two client components, as the UDF tab's do.
    nlw::service::installXmlCreator();
    nlw::service::installClientUtility();

    const nlw::ConnectionFacts facts{*server, *user, *appSet, *app};

    const QString dataObject = QStringLiteral("GETFILELIST");
    const QString serviceName = QStringLiteral("AdminMainService");
    nlw::ServiceResult result;
    if (line.isSet(QStringLiteral("dump-request"))) {
        const auto post =
            nlw::service::buildServiceRequest(dataObject, serviceName, fragment, facts,
                                              nlw::service::ServiceConfig::current().namespaceBase);
        if (!post)
            return line.failed(QStringLiteral("the request could not be built: a client "
                                              "component failed"));
        write("POST " + post->address.toUtf8() + "\n");
        for (const auto& [name, value] : post->headers)
            write(name + ": " + value + "\n");
        write("\n" + post->body + "\n\n");
        result = nlw::service::sendServiceRequest(*post);
    } else {
        result = nlw::queryAdminService(dataObject, serviceName, fragment, facts);
    }
    QString& answer = result.answer;
    // The answer's lines as a terminal and the text tools expect them: LF, the last one ended.
    answer.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!answer.isEmpty() && !answer.endsWith(u'\n'))
        answer += u'\n';
    write(answer.toUtf8());
    std::fflush(stdout);
    return result.failure.isEmpty() ? ExitDone : line.failed(result.failure);
}

} // namespace

LOGICWIZ_MODULE_COMMAND("query", runQuery, false);
