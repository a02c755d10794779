#include "host/HostOptions.h"

#include <QUrl>

namespace logicwiz::host {

ParsedHostOptions parseHostOptions(const QStringList& args)
{
    ParsedHostOptions parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        QString* target = nullptr;
        if (option == QLatin1String("--server"))
            target = &parsed.options.server;
        else if (option == QLatin1String("--workbook"))
            target = &parsed.options.workbook;
        else if (option == QLatin1String("--settings"))
            target = &parsed.options.settingsFile;
        if (!target) {
            parsed.error = QStringLiteral("unknown option '%1'").arg(option);
            return parsed;
        }
        if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
            parsed.error = QStringLiteral("%1 needs a value").arg(option);
            return parsed;
        }
        *target = args[++i];
    }
    if (!parsed.options.server.isEmpty()) {
        const QUrl url(parsed.options.server, QUrl::StrictMode);
        const QString scheme = url.scheme();
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            parsed.error = QStringLiteral("--server needs an http:// or https:// address, not '%1'")
                               .arg(parsed.options.server);
        // The wizard appends its own paths to the address.
        while (parsed.options.server.endsWith(QLatin1Char('/')))
            parsed.options.server.chop(1);
    }
    return parsed;
}

QString hostUsage()
{
    return QStringLiteral("usage: logicwiz [--server URL] [--workbook FILE.xlsx] "
                          "[--settings FILE.ini]");
}

} // namespace logicwiz::host
