#pragma once
// The block counts of a texts file against the texts it holds. The loader trusts the counts
// (headers 201 to 207): a count below zero, above a block's 100 ids or short of the texts of
// its block would drop texts without a word, so such a file is refused, naming the line.
#include <QList>
#include <QString>

#include <cstdint>

namespace nlw::host {

struct LogicTextEntry {
    std::int16_t id = 0;
    QString text;
    int line = 0; // in the file, from 1
};

// "LINE: why" for the first count that does not fit the entries (in file order), or "" when
// all fit; sectionLine is the <logic> element's, for a count the file lacks. A count must be a
// whole number from 0 to 100, every text of a block must lie within the block's count, and the
// count of a block must reach the composed texts in it (ComposedTexts.h).
QString blockCountProblem(const QList<LogicTextEntry>& entries, int sectionLine);

} // namespace nlw::host
