#include "host/RecentUse.h"

#include "base/FileLock.h"
#include "base/Logging.h"
#include "base/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace nlw::host {

namespace {
// Ten short lines; anything much larger is not our file.
constexpr qint64 MaxFileBytes = 64 * 1024;
// Another wizard holds the lock for one small read and write.
constexpr int LockWaitMs = 2000;

QByteArray field(const QString& text)
{
    // Tabs and line breaks inside names must not split a line.
    return QUrl::toPercentEncoding(text);
}
std::optional<QString> unfield(const QByteArray& text)
{
    // What field() writes: unreserved characters and %XX of UTF-8 bytes.
    static const QRegularExpression encoded(
        QStringLiteral("^(?:[A-Za-z0-9._~-]|%[0-9A-Fa-f]{2})*$"));
    if (!encoded.match(QString::fromLatin1(text)).hasMatch())
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(text);
    const QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() != bytes)
        return std::nullopt;
    return decoded;
}

// The list in the file: empty when there is none; nothing when the file is not ours.
std::optional<QList<RecentEntry>> readRecentUse(const QString& path)
{
    const RegularFileRead read = readRegularFile(path, MaxFileBytes, Links::Refuse);
    if (read.status == RegularFileRead::Status::Missing)
        return QList<RecentEntry>{};
    if (!read.ok())
        return std::nullopt;
    return decodeRecentUse(read.bytes);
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

std::optional<QList<RecentEntry>> decodeRecentUse(const QByteArray& text)
{
    if (!text.isEmpty() && !text.endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // after the last line break
    if (lines.size() > RecentUseLimit)
        return std::nullopt;
    QList<RecentEntry> entries;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 3 || (parts[0] != "S" && parts[0] != "F"))
            return std::nullopt;
        const auto file = unfield(parts[1]);
        const auto name = unfield(parts[2]);
        if (!file || !name || name->isEmpty())
            return std::nullopt;
        const RecentEntry e{parts[0] == "F" ? RecentEntry::Kind::Function
                                            : RecentEntry::Kind::Statement,
                            *name, *file};
        if (entries.contains(e))
            return std::nullopt;
        entries << e;
    }
    return entries;
}

QList<RecentEntry> withRecentUse(QList<RecentEntry> entries, const RecentEntry& used)
{
    // Removing before prepending moves a repeated entry: A, B, C with C used again becomes C, A,
    // B.
    entries.removeAll(used);
    entries.prepend(used);
    while (entries.size() > RecentUseLimit)
        entries.removeLast();
    return entries;
}

QList<RecentEntry> loadRecentUse()
{
    return readRecentUse(recentUseFile()).value_or(QList<RecentEntry>{});
}

void rememberRecentUse(const RecentEntry& entry)
{
    if (entry.name.isEmpty())
        return;
    const QString path = recentUseFile();
    QDir().mkpath(QFileInfo(path).path());
    // Held from reading the list to replacing it.
    const FileLock lock(path, LockWaitMs);
    if (!lock.locked()) {
        qCWarning(logHost) << "the recently used statements are not kept: no lock on" << path
                           << "within" << LockWaitMs << "ms";
        return;
    }
    const auto entries = readRecentUse(path);
    if (!entries) {
        qCWarning(logHost) << "the recently used statements are not kept:" << path
                           << "is not their list, and is left alone";
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(logHost) << "the recently used statements are not kept:" << path
                           << file.errorString();
        return;
    }
    file.write(encodeRecentUse(withRecentUse(*entries, entry)));
    // A failed write leaves the previous list in place.
    if (!file.commit())
        qCWarning(logHost) << "the recently used statements are not kept:" << path
                           << file.errorString();
}

} // namespace nlw::host
