#pragma once
// The statements and functions the user delivered last, newest first, kept per user in the
// user's configuration folder (never beside the library), so that the picker can offer them
// again. A file that does not read as the list (a symbolic link, a foreign or a damaged file) is
// neither used nor replaced: it reads as an empty list and remembering leaves it alone. Each
// remembering reads, changes and replaces the file under a lock, so wizards of two processes
// that remember at the same moment keep both entries. Writing is best effort.
#include <QList>
#include <QString>

#include <optional>

namespace nlw::host {

struct RecentEntry {
    enum class Kind { Statement, Function };
    Kind kind = Kind::Statement;
    // The statement name, or the function entry as the server lists it.
    QString name;
    // For a function: the logic file entry it was listed under.
    QString file;
    bool operator==(const RecentEntry&) const = default;
};

inline constexpr int RecentUseLimit = 10;

// <config>/Norvo/NorvoLogicFuncWiz-recent.txt, <config> being the user's configuration folder.
QString recentUseFile();
QList<RecentEntry> loadRecentUse();
// Puts the entry first (dropping an equal one further down) and keeps the newest ten.
void rememberRecentUse(const RecentEntry& entry);

// The file's text and its reading back, free of the file system. Only a text that
// encodeRecentUse can have written reads back: one line per entry, at most ten, no two equal;
// anything else gives nothing.
QByteArray encodeRecentUse(const QList<RecentEntry>& entries);
std::optional<QList<RecentEntry>> decodeRecentUse(const QByteArray& text);
QList<RecentEntry> withRecentUse(QList<RecentEntry> entries, const RecentEntry& used);

} // namespace nlw::host
