#pragma once
// A1-style cell references ("B5", "$XFD$1048576") and the sheet limits of the in-memory host.
#include <QString>
#include <optional>

namespace nlw::host {

constexpr int MaxSheetRows = 1048576;
constexpr int MaxSheetColumns = 16384;

struct CellRef {
    int row = 0;    // from 1
    int column = 0; // from 1
    bool operator==(const CellRef&) const = default;
};

// Parses "B5" (letters, then digits; "$" markers allowed; letters in either case). Returns
// nothing for text that is no reference or lies outside the sheet.
std::optional<CellRef> parseCellRef(const QString& text);
// "A".."XFD" for a column in range, else an empty text.
QString columnName(int column);
QString cellRefName(int row, int column);

} // namespace nlw::host
