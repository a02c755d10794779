#include "host/RecentUse.h"

#include "base/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace nlw::host {

namespace {
// Ten short lines; anything much larger is not our file.
constexpr qint64 MaxFileBytes = 64 * 1024;

QByteArray field(const QString& text)
{
    // Tabs and line breaks inside names must not split a line.
    return QUrl::toPercentEncoding(text);
}
QString unfield(const QByteArray& text)
{
    return QUrl::fromPercentEncoding(text);
}
} // namespace

QString recentUseFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Norvo/NorvoLogicFuncWiz-recent.txt");
}

QByteArray encodeRecentUse(const QList<RecentEntry>& entries)
{
    QByteArray out;
    for (const RecentEntry& e : entries) {
        out += e.kind == RecentEntry::Kind::Function ? "F\t" : "S\t";
        out += field(e.file) + '\t' + field(e.name) + '\n';
    }
    return out;
}

QList<RecentEntry> decodeRecentUse(const QByteArray& text)
{
    QList<RecentEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 3 || (parts[0] != "S" && parts[0] != "F"))
            continue;
        RecentEntry e;
        e.kind = parts[0] == "F" ? RecentEntry::Kind::Function : RecentEntry::Kind::Statement;
        e.file = unfield(parts[1]);
        e.name = unfield(parts[2]);
        if (e.name.isEmpty() || entries.contains(e))
            continue;
        entries << e;
        if (entries.size() == RecentUseLimit)
            break;
    }
    return entries;
}

QList<RecentEntry> withRecentUse(QList<RecentEntry> entries, const RecentEntry& used)
{
    entries.removeAll(used);
    entries.prepend(used);
    while (entries.size() > RecentUseLimit)
        entries.removeLast();
    return entries;
}

QList<RecentEntry> loadRecentUse()
{
    const QFileInfo info(recentUseFile());
    // Only a regular file of sensible size: a pipe or a device would never end.
    if (!info.isFile() || info.size() > MaxFileBytes)
        return {};
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeRecentUse(file.read(MaxFileBytes));
}

void rememberRecentUse(const RecentEntry& entry)
{
    if (entry.name.isEmpty())
        return;
    const QString path = recentUseFile();
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(logHost) << "the recently used statements are not kept:" << path
                           << file.errorString();
        return;
    }
    file.write(encodeRecentUse(withRecentUse(loadRecentUse(), entry)));
    // A failed write leaves the previous list in place.
    if (!file.commit())
        qCWarning(logHost) << "the recently used statements are not kept:" << path
                           << file.errorString();
}

} // namespace nlw::host
