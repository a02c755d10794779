// The worksheet writer's planning on a fuzzed text, mode and active cell: every plan addresses
// only rows and columns the writer's 16-bit numbers hold, writes only in the rows it inserts
// below the active cell, and loses nothing of the text.
// Input: the text (UTF-8), a NUL, the mode, then optionally a NUL and four bytes, the active
// row and column as big-endian 16-bit numbers (else A1).
#include "FuzzSupport.h"

#include "entry/PastePlanner.h"
#include "host/AutomationError.h"

#include <map>

namespace {

int number16(const QByteArray& bytes, int at)
{
    return std::int16_t(std::uint16_t(std::uint8_t(bytes[at]) << 8 | std::uint8_t(bytes[at + 1])));
}

bool addressable(int row, int column)
{
    return row >= 1 && row <= nlw::MaxWriterRow && column >= 1 && column <= nlw::MaxWriterColumn;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = nlw::fuzz::bytesOf(data, size);
    const qsizetype textEnd = input.indexOf('\0');
    const QString text = QString::fromUtf8(textEnd < 0 ? input : input.left(textEnd));
    const QByteArray rest = textEnd < 0 ? QByteArray() : input.mid(textEnd + 1);
    const qsizetype modeEnd = rest.indexOf('\0');
    const QString mode = QString::fromUtf8(modeEnd < 0 ? rest : rest.left(modeEnd));
    const QByteArray cell = modeEnd < 0 ? QByteArray() : rest.mid(modeEnd + 1);
    const int row = cell.size() >= 4 ? number16(cell, 0) : 1;
    const int column = cell.size() >= 4 ? number16(cell, 2) : 1;

    nlw::host::PastePlan plan;
    try {
        plan = nlw::planPaste(text, mode, row, column);
    } catch (const nlw::AutomationError&) {
        return 0;
    }
    // The writer addresses the active cell and the selection; the other pieces are written at
    // the active row and pushed down by the rows inserted after them, so they land in the
    // active column, within the inserted rows (or on the active row itself).
    for (const auto& write : plan.writes) {
        if (write.column != column || write.row < row || write.row > row + plan.insertCount)
            nlw::fuzz::fail("a write lies outside the active column's inserted rows");
    }
    if (!nlw::isEmptyPlan(plan) && !addressable(row, column))
        nlw::fuzz::fail("a plan is made for an active cell the writer cannot address");
    if (plan.select && !addressable(plan.select->first, plan.select->second))
        nlw::fuzz::fail("the selection lies outside the writer's rows and columns");

    // Nothing of the text is lost: the writes give the text back.
    QStringList written;
    for (const auto& write : plan.writes)
        written << write.text;
    switch (nlw::layoutForMode(mode)) {
    case nlw::PasteLayout::OneCell:
        if (written != QStringList{text})
            nlw::fuzz::fail("the one-cell layout does not write the whole text");
        break;
    case nlw::PasteLayout::SpacedBlock:
    case nlw::PasteLayout::InsertedRows: {
        const QString pieces = nlw::layoutForMode(mode) == nlw::PasteLayout::InsertedRows
                                   ? nlw::insertedRowsText(text)
                                   : text;
        const QString expected = pieces.startsWith(u'/') ? pieces.mid(1) : pieces;
        if (written.join(u'/') != expected)
            nlw::fuzz::fail("the pieces written do not make the text");
        break;
    }
    case nlw::PasteLayout::LinesDown: {
        // Empty lines above the last are not written: their rows stay as they were inserted.
        std::map<int, QString> byRow;
        for (const auto& write : plan.writes)
            byRow[write.row] = write.text;
        QStringList lines;
        for (int r = row; !byRow.empty() && r <= byRow.rbegin()->first; ++r)
            lines << (byRow.count(r) ? byRow[r] : QString());
        if (lines.join(u'\n') != text)
            nlw::fuzz::fail("the lines written do not make the text");
        break;
    }
    }
    return 0;
}
