// logicwiz query: one admin service request, as the UDF tab sends it, for administrators.
//   logicwiz query --server URL --user U --appset S --app A [--dump-request] FRAGMENT
// Prints the answer text as it is (CR LF between lines). Exit status 0 when the call ran,
// whatever it answered; 2 for wrong arguments.
#include "Command.h"

#include "entry/WizardState.h"
#include "service/QueryAdminService.h"
#include "service/ServiceConfig.h"
#include "service/ServiceRequest.h"

#include <cstdio>

namespace {

// Sends one admin service request made from command line values and prints the answer. runQuery
// collects four settings and the fragment, then puts the settings into the shared WizardState,
// which must happen before the service configuration is read and checked. With --dump-request it
// builds and sends the request in two steps, so that it can print it in between; otherwise
// QueryAdminService does both in one call.
const char* const Usage = "query --server URL --user U --appset S --app A [--dump-request] "
                          "FRAGMENT";

// Writes by length, so a zero byte in the data does not cut the output short.
void write(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int runQuery(const QStringList& args)
{
    QString server, user, appSet, app, fragment;
    // Presence is kept apart from the value, so an empty one, as in --user "", counts as given
    // while a missing option is a usage error.
    bool haveServer = false, haveUser = false, haveAppSet = false, haveApp = false;
    bool haveFragment = false, dump = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // An option that is the last word has no value: its branch is skipped, and as it starts
        // with "--" it cannot become the fragment either, so it ends in the usage message.
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--server") && hasValue) {
            // The next word is taken whatever it looks like: "--user --app" makes "--app" the
            // user.
            server = args[++i];
            haveServer = true;
        } else if (arg == QLatin1String("--user") && hasValue) {
            user = args[++i];
            haveUser = true;
        } else if (arg == QLatin1String("--appset") && hasValue) {
            appSet = args[++i];
            haveAppSet = true;
        } else if (arg == QLatin1String("--app") && hasValue) {
            app = args[++i];
            haveApp = true;
        } else if (arg == QLatin1String("--dump-request")) {
            dump = true;
        } else if (!haveFragment && !arg.startsWith(QLatin1String("--"))) {
            // Only the first plain word lands here; a second one goes on to the usage message.
            fragment = arg;
            haveFragment = true;
        } else {
            std::fprintf(stderr, "usage: logicwiz %s\n", Usage);
            return 2;
        }
    }
    if (!haveServer || !haveUser || !haveAppSet || !haveApp || !haveFragment) {
        std::fprintf(stderr, "usage: logicwiz %s\n", Usage);
        return 2;
    }

    nlw::WizardState& state = nlw::wizardState();
    state.serverUrl = server;
    state.userId = user;
    state.appSet = appSet;
    state.selectedApp = app;

    // The library sends nothing with such settings and says nothing, as the wizard must.
    const QString problem = nlw::service::ServiceConfig::current().problem;
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "logicwiz query: %s: nothing was sent\n", qPrintable(problem));
        return 2;
    }

    const QString dataObject = QStringLiteral("GETFILELIST");
    const QString serviceName = QStringLiteral("AdminMainService");
    QString answer;
    if (dump) {
        const auto post = nlw::service::buildServiceRequest(
            dataObject, serviceName, fragment, nlw::service::currentConnectionFacts(),
            nlw::service::ServiceConfig::current().namespaceBase);
        if (post) {
            // The request is written out before it is sent, and the very object shown here is the
            // one sent below.
            write("POST " + post->address.toUtf8() + "\n");
            for (const auto& [name, value] : post->headers)
                write(name + ": " + value + "\n");
            write("\n" + post->body + "\n\n");
            answer = nlw::service::sendServiceRequest(*post);
        } else {
            write("(the request could not be built: a client component failed)\n\n");
        }
    } else {
        answer = nlw::QueryAdminService(dataObject, serviceName, fragment);
    }
    write(answer.toUtf8());
    std::fflush(stdout);
    return 0;
}

} // namespace

LOGICWIZ_COMMAND("query",
                 "query --server URL --user U --appset S --app A [--dump-request] "
                 "FRAGMENT",
                 runQuery);
