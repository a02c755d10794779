#pragma once
// The connection facts the demo host hands the wizard (server, user, application set,
// application), remembered between runs in the host's QSettings.
#include <QString>

class QSettings;

namespace logicwiz::host {

struct ConnectionSettings {
    // When set, the wizard talks to the stand-in admin server inside this process and
    // serverUrl is only remembered for when it is cleared.
    bool embeddedServer = true;
    QString serverUrl = QStringLiteral("http://127.0.0.1:8080");
    // The defaults name the sample logic files shipped in admin-root/logic/Finance/Budget.
    QString userId = QStringLiteral("admin");
    QString appSet = QStringLiteral("Finance");
    QString app = QStringLiteral("Budget");

    bool operator==(const ConnectionSettings&) const = default;

    static ConnectionSettings load(const QSettings& settings);
    void save(QSettings& settings) const;
};

} // namespace logicwiz::host
