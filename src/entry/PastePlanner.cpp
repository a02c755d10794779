/*
 * Works out where a pasted text goes, without touching a worksheet: the result is a PastePlan of
 * rows to insert, cells to write and a cell to select. planPaste picks the layout from the mode,
 * returns an empty plan when there is no text to place, checks the active cell and hands over to
 * the planner for that layout. Range errors are thrown while planning, before a caller has any
 * plan to carry out.
 */
#include "entry/PastePlanner.h"

#include "host/AutomationError.h"

namespace nlw {

namespace {

constexpr QChar Slash = u'/';
constexpr QChar LineFeed = u'\n';
constexpr QChar Tab = u'\t';

void checkActiveCell(int row, int column)
{
    if (row < 1 || row > MaxWriterRow)
        throw AutomationError(
            QStringLiteral("SaveFuncWiz: the active cell is in row %1; the worksheet writer "
                           "addresses rows 1 to %2 only. Nothing was written.")
                .arg(row)
                .arg(MaxWriterRow));
    if (column < 1 || column > MaxWriterColumn)
        throw AutomationError(
            QStringLiteral("SaveFuncWiz: the active cell is in column %1, which the worksheet "
                           "writer cannot address. Nothing was written.")
                .arg(column));
}

// A computed row (row + 1, row + count, row + 8) must still fit 16 bits.
int computedRow(int row, long long offset)
{
    // Added as long long, so that a large offset cannot overflow int before the comparison.
    const long long r = row + offset;
    if (r > MaxWriterRow)
        throw AutomationError(
            QStringLiteral("SaveFuncWiz: the paste would address row %1, beyond row %2, the "
                           "last row the worksheet writer can address. Nothing was written.")
                .arg(r)
                .arg(MaxWriterRow));
    return static_cast<int>(r);
}

host::PastePlan planSpacedBlock(const QString& text, int row, int column)
{
    host::PastePlan plan;
    const QStringList pieces = slashPieces(text);
    if (pieces.isEmpty())
        return plan;
    // The selection lands eight rows below the active cell however many pieces there are.
    const int selectRow = computedRow(row, 8);
    const auto m = static_cast<int>(pieces.size());
    // Every piece is written at the active row and pushed down by what follows: one row for
    // each earlier piece and its gap, five more after the last piece written (the text's last).
    plan.insertAt = row;
    // For "a/b/c" at row 10, m is 3: ten rows are inserted at row 10, a goes to row 11, b to row
    // 13 and c to row 19, and row 18 is selected.
    plan.insertCount = 2 * m + 4;
    plan.writes.reserve(static_cast<size_t>(m));
    for (int j = 1; j < m; ++j)
        plan.writes.push_back({row + 2 * j - 1, column, pieces[j - 1]});
    plan.writes.push_back({row + 2 * m + 3, column, pieces.back()});
    plan.select = std::pair{selectRow, column};
    return plan;
}

host::PastePlan planInsertedRows(const QString& text, int row, int column)
{
    host::PastePlan plan;
    const QStringList pieces = slashPieces(insertedRowsText(text));
    if (pieces.isEmpty())
        return plan;
    plan.insertAt = row;
    // One new row for each piece: a line feed counts as a slash, so "a", line feed, "b/c" at row 5
    // fills rows 5, 6 and 7. The plan leaves select unset.
    plan.insertCount = static_cast<int>(pieces.size());
    plan.writes.reserve(pieces.size());
    for (qsizetype j = 0; j < pieces.size(); ++j)
        plan.writes.push_back({row + static_cast<int>(j), column, pieces[j]});
    return plan;
}

host::PastePlan planLinesDown(const QString& text, int row, int column)
{
    host::PastePlan plan;
    if (text.isEmpty())
        return plan;
    const QStringList lines = text.split(LineFeed);
    const auto k = static_cast<int>(lines.size());
    // Each LF counts one line; the first character counts one more unless it is an LF itself.
    const long long count = (k - 1) + (text.front() == LineFeed ? 0 : 1);
    const int selectRow = computedRow(row, count);
    // The last line replaces the active cell's value; the rows inserted above it take the
    // other lines.
    plan.insertAt = row;
    plan.insertCount = k - 1;
    plan.writes.reserve(static_cast<size_t>(k));
    for (int j = 0; j < k - 1; ++j) {
        // An inserted row is blank already, so an empty line needs no write. The last line is
        // written even when empty, as it replaces an existing value.
        if (!lines[j].isEmpty())
            plan.writes.push_back({row + j, column, lines[j]});
    }
    plan.writes.push_back({row + k - 1, column, lines.back()});
    plan.select = std::pair{selectRow, column};
    return plan;
}

} // namespace

// The comparison is exact: an empty mode, " 1" or any other text gives OneCell.
PasteLayout layoutForMode(const QString& mode)
{
    if (mode == QLatin1String("1"))
        return PasteLayout::SpacedBlock;
    if (mode == QLatin1String("2"))
        return PasteLayout::InsertedRows;
    if (mode == QLatin1String("3"))
        return PasteLayout::LinesDown;
    return PasteLayout::OneCell;
}

// A text of nothing but tabs comes out empty, which planPaste treats as nothing to paste.
QString insertedRowsText(const QString& text)
{
    QString s = text;
    s.replace(LineFeed, Slash);
    s.remove(Tab);
    return s;
}

QStringList slashPieces(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList pieces = text.split(Slash);
    // Only the one empty piece before a leading slash is dropped. "/a//b" gives "a", "" and "b",
    // and "a/" keeps its empty last piece.
    if (text.front() == Slash)
        pieces.removeFirst();
    return pieces;
}

host::PastePlan planPaste(const QString& text, const QString& mode, int row, int column)
{
    const PasteLayout layout = layoutForMode(mode);
    const bool nothing =
        layout == PasteLayout::InsertedRows ? insertedRowsText(text).isEmpty() : text.isEmpty();
    // OneCell goes on even with an empty text, which it writes into the active cell. The other
    // layouts stop before the range check, so an empty text raises no error there wherever the
    // active cell is.
    if (layout != PasteLayout::OneCell && nothing)
        return host::PastePlan();
    checkActiveCell(row, column);
    switch (layout) {
    case PasteLayout::SpacedBlock:
        return planSpacedBlock(text, row, column);
    case PasteLayout::InsertedRows:
        return planInsertedRows(text, row, column);
    case PasteLayout::LinesDown:
        return planLinesDown(text, row, column);
    case PasteLayout::OneCell:
        break;
    }
    host::PastePlan plan;
    // With the active cell in the last addressable row this throws, since the row below could not
    // be selected.
    const int selectRow = computedRow(row, 1);
    plan.writes.push_back({row, column, text});
    plan.select = std::pair{selectRow, column};
    return plan;
}

bool isEmptyPlan(const host::PastePlan& plan)
{
    return plan.insertCount == 0 && plan.writes.empty() && !plan.select;
}

} // namespace nlw
