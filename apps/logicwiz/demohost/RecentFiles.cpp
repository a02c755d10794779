/*
 * Handles the recent-files list as plain values: a caller loads it, gets a new list from
 * withRecentFile and saves that. Loading and saving must use the same settings key.
 */
#include "demohost/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace logicwiz::host {

namespace {
QString normalised(const QString& path)
{
    // Works on the text of the path: "a/../b" becomes "b" under the current directory, but links
    // are not resolved and letter case stays.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

QStringList withRecentFile(const QStringList& list, const QString& path)
{
    const QString added = normalised(path);
    QStringList result{added};
    for (const QString& entry : list) {
        // The new path already counts as one, so with a limit of 8 at most seven older entries
        // follow and the oldest drops out.
        if (result.size() >= MaxRecentFiles)
            break;
        if (normalised(entry) != added)
            result << entry;
    }
    return result;
}

QStringList loadRecentFiles(const QSettings& settings)
{
    QStringList list = settings.value(QStringLiteral("recentFiles")).toStringList();
    // Empty entries go before the list is cut, so that they do not use up places.
    list.removeAll(QString());
    while (list.size() > MaxRecentFiles)
        list.removeLast();
    return list;
}

void saveRecentFiles(QSettings& settings, const QStringList& list)
{
    settings.setValue(QStringLiteral("recentFiles"), list);
}

} // namespace logicwiz::host
