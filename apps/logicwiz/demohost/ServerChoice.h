#pragma once
// Which admin server a wizard run talks to: the command line's, the built-in one (started on
// first use), or the address in the settings. Shared by the demo host and the Calc front end.
#include "demohost/ConnectionSettings.h"
#include "demohost/EmbeddedServer.h"
#include "demohost/WizardDriver.h"

#include <QString>

namespace logicwiz::host {

// The facts for the next wizard run. startError is set when the built-in server was wanted but
// could not start; the settings' address is used then.
ConnectionFacts chooseConnectionFacts(const QString& commandLineServer,
                                      const ConnectionSettings& settings, EmbeddedServer& server,
                                      QString& startError);
// The status bar's text: the server in use and the user / application set / application.
QString describeServerChoice(const QString& commandLineServer, const ConnectionSettings& settings,
                             const EmbeddedServer& server);

} // namespace logicwiz::host
