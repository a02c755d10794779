/*
 * Loads and saves the host's connection facts as values under connection/ in the settings, both
 * ways with the same keys, so a key changed in one method must change in the other.
 */
#include "demohost/ConnectionSettings.h"

#include <QSettings>

namespace logicwiz::host {

ConnectionSettings ConnectionSettings::load(const QSettings& settings)
{
    // The default-constructed value supplies each fallback: a key that was never stored keeps the
    // header's default, such as Budget for the application.
    ConnectionSettings facts;
    facts.embeddedServer =
        settings.value(QStringLiteral("connection/embeddedServer"), facts.embeddedServer).toBool();
    facts.serverUrl =
        settings.value(QStringLiteral("connection/server"), facts.serverUrl).toString();
    facts.userId = settings.value(QStringLiteral("connection/user"), facts.userId).toString();
    facts.appSet = settings.value(QStringLiteral("connection/appset"), facts.appSet).toString();
    facts.app = settings.value(QStringLiteral("connection/app"), facts.app).toString();
    return facts;
}

void ConnectionSettings::save(QSettings& settings) const
{
    settings.setValue(QStringLiteral("connection/embeddedServer"), embeddedServer);
    settings.setValue(QStringLiteral("connection/server"), serverUrl);
    settings.setValue(QStringLiteral("connection/user"), userId);
    settings.setValue(QStringLiteral("connection/appset"), appSet);
    settings.setValue(QStringLiteral("connection/app"), app);
}

} // namespace logicwiz::host
