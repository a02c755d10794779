/*
 * Picks the server address in a fixed order: the command line's, then the built-in server's, then
 * the one in the settings. Choosing may start the built-in server, while describing only reads its
 * state, so a description made after the choice names the address the run really gets.
 */
#include "demohost/ServerChoice.h"

#include "demohost/HostTexts.h"

namespace logicwiz::host {

ConnectionFacts chooseConnectionFacts(const QString& commandLineServer,
                                      const ConnectionSettings& settings, EmbeddedServer& server,
                                      QString& startError)
{
    ConnectionFacts facts;
    // The user, application set and application come from the settings whichever server is chosen.
    facts.userId = settings.userId;
    facts.appSet = settings.appSet;
    facts.selectedApp = settings.app;
    if (!commandLineServer.isEmpty()) {
        facts.serverUrl = commandLineServer;
    } else if (settings.embeddedServer && EmbeddedServer::available()) {
        // A server that already runs is used again. startError is written only when a start fails,
        // so the caller must pass in an empty string to be able to test it.
        if (!server.running() && !server.start())
            startError = server.error();
        facts.serverUrl = server.running() ? server.url() : settings.serverUrl;
    } else {
        facts.serverUrl = settings.serverUrl;
    }
    return facts;
}

QString describeServerChoice(const QString& commandLineServer, const ConnectionSettings& settings,
                             const EmbeddedServer& server)
{
    QString where;
    if (!commandLineServer.isEmpty())
        where = commandLineServer;
    else if (settings.embeddedServer && server.running())
        where = ht("built-in server at %1").arg(server.url());
    else
        where = settings.serverUrl;
    const QString who =
        QStringLiteral("%1 / %2 / %3").arg(settings.userId, settings.appSet, settings.app);
    return ht("Server: %1").arg(where) + QStringLiteral("  ·  ") + who;
}

} // namespace logicwiz::host
