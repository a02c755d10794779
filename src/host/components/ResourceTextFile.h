#pragma once
// The localised texts of the resource components: texts/<locale>.xml in the data folder, the
// locale taken from LANGUAGE, LC_ALL, LC_MESSAGES, then LANG, with English as the fallback.
//
//   <texts language="en">
//     <shared> <text id="1">...</text> ... </shared>   clsResource
//     <logic>  <text id="200">...</text> ... </logic>  clsVqResource
//   </texts>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace nlw::host {

// The locale names to try, best first: "de_DE.UTF-8@euro" gives "de_DE", "de", then "en". As
// gettext has it, the colon-separated list of LANGUAGE goes first, then the first non-empty of
// LC_ALL, LC_MESSAGES and LANG; with that locale "C" or "POSIX" (or none), LANGUAGE counts for
// nothing. Names that are not a plain language (and territory) code are skipped.
QStringList localeCandidates(const QString& language, const QString& lcAll,
                             const QString& lcMessages, const QString& lang);
// The same from this process's environment.
QStringList localeCandidates();

// A composed text (ComposedTexts.h) that the chosen file lacks.
struct BorrowedText {
    std::int16_t id = 0;
    QString role;
    QString from; // the English file whose text is used; empty when that lacks it too
    QString text;
};

struct ResourceTexts {
    QString file;     // the file the texts came from; empty when none could be read
    QString language; // the language of that file ("de" for texts/de_AT.xml)
    // Files that exist but were refused ("F is not a regular file", "F:12: the count of block
    // 7 (text 207) is "-5": ..."), in the order tried.
    QStringList problems;
    // The composed texts the file lacks, in the order of ComposedTexts.
    QList<BorrowedText> borrowed;
    QHash<std::int16_t, QString> shared;
    QHash<std::int16_t, QString> logic;
};

// A texts file holds a few hundred short texts; a larger one is refused unread.
inline constexpr qint64 MaxResourceTextFileBytes = 4 * 1024 * 1024;

// Reads one text file; false when it is missing, is not a regular file, is larger than
// MaxResourceTextFileBytes, is not well formed or has block counts that do not fit its texts
// (ResourceTextCheck.h; then *problem says which, unless missing). Within a section the first
// text of an id counts; entries without a valid 16-bit id are skipped.
bool readResourceTextFile(const QString& path, ResourceTexts* texts, QString* problem = nullptr);
// The texts of the first candidate locale whose file reads, from folder "<folder>/texts"; a
// composed text it lacks is borrowed from texts/en.xml.
ResourceTexts loadResourceTexts(const QString& dataFolder);

} // namespace nlw::host
