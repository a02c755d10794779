/*
 * Writes a text at the active cell the slow way, choosing by the mode string between three block
 * layouts and a single cell. The block layouts walk the text from its last character to its first,
 * collect a piece, and write it at the active cell. Rows inserted there push the pieces already
 * written down, so the block ends up in reading order although it was written backwards. Row and
 * column numbers pass through a range check that throws, possibly after some cells are written. A
 * separate function turns a sheet into a list of strings, so that two end states can be compared.
 */
#include "writer_steps.h"

#include "host/memory/CellReference.h"

#include <cstdint>
#include <stdexcept>

namespace nlw::writersteps {

namespace {

// The wide parameter lets a sum arrive whole before it is checked: 32760 + 8 comes in as 32768 and
// throws, where a plain cast would wrap to a negative row.
std::int16_t int16(long long value)
{
    if (value < INT16_MIN || value > INT16_MAX)
        throw std::overflow_error("16-bit overflow");
    return static_cast<std::int16_t>(value);
}

void spacedBlock(host::Application& app, const QString& s)
{
    QString r;
    bool first = true;
    std::int16_t lastRow = 0;
    std::int16_t lastColumn = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = s[n - 1 - i];
        if (ch != u'/')
            r.prepend(ch);
        // The first character of the text also ends a piece, since no separator precedes it.
        if (i == n - 1 || ch == u'/') {
            app.insertRowAtActiveCell();
            lastRow = int16(app.activeRow());
            lastColumn = int16(app.activeColumn());
            app.setCellText(lastRow, lastColumn, r);
            if (first) {
                // The last piece gets five rows pushed in above it, the others one. With "A/B" at
                // row 1, B moves to row 6, then to 8 as A's two inserts follow, and A ends in row
                // 2. The selection below goes to row 9.
                for (int k = 0; k < 5; ++k)
                    app.insertRowAtActiveCell();
                first = false;
            } else {
                app.insertRowAtActiveCell();
            }
            r.clear();
        }
    }
    app.selectCell(int16(lastRow + 8), lastColumn);
}

void insertedRows(host::Application& app, QString& svFuncString)
{
    QString s = svFuncString;
    s.replace(u'\n', u'/');
    s.remove(u'\t');
    // The caller sees the joined text, and the loop below then needs to look for slashes only.
    svFuncString = s;
    QString r;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = s[n - 1 - i];
        if (ch != u'/')
            r.prepend(ch);
        if (i == n - 1 || ch == u'/') {
            app.insertRowAtActiveCell();
            app.setCellText(int16(app.activeRow()), int16(app.activeColumn()), r);
            r.clear();
        }
    }
}

void linesDown(host::Application& app, const QString& s)
{
    QString joined;
    std::int16_t count = 0;
    std::int16_t lastRow = 0;
    std::int16_t lastColumn = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = s[n - 1 - i];
        if (ch == u'\n') {
            lastRow = int16(app.activeRow());
            lastColumn = int16(app.activeColumn());
            app.setCellText(lastRow, lastColumn, joined);
            joined.clear();
            count = int16(count + 1);
            // A row is inserted only between lines, so the last line overwrites the active cell
            // instead of moving its old content down.
            app.insertRowAtActiveCell();
        } else {
            joined.prepend(ch);
            if (i == n - 1) {
                lastRow = int16(app.activeRow());
                lastColumn = int16(app.activeColumn());
                app.setCellText(lastRow, lastColumn, joined);
                count = int16(count + 1);
            }
        }
    }
    // The active cell has not moved, so adding the number of lines written gives the row under the
    // block: two lines from row 5 select row 7.
    app.selectCell(int16(lastRow + count), lastColumn);
}

} // namespace

void saveFuncWizStepByStep(host::Application& app, QString& svFuncString, const QString& sInsRow)
{
    if (sInsRow == QLatin1String("1")) {
        spacedBlock(app, svFuncString);
    } else if (sInsRow == QLatin1String("2")) {
        insertedRows(app, svFuncString);
    } else if (sInsRow == QLatin1String("3")) {
        // This layout splits at line breaks only; a slash stays in the text.
        linesDown(app, svFuncString);
    } else {
        // Any mode string other than "1", "2" or "3" lands here. The cell is written before the
        // next row is checked, so at row 32767 the text is in place when the overflow is thrown.
        const std::int16_t row = int16(app.activeRow());
        const std::int16_t column = int16(app.activeColumn());
        app.setCellText(row, column, svFuncString);
        app.selectCell(int16(row + 1), column);
    }
}

QStringList snapshot(const host::MemoryWorksheet& sheet)
{
    QStringList cells;
    sheet.forEachCell([&](int row, int column, const host::CellValue& value) {
        QString text = value.display();
        text.replace(u'\n', QStringLiteral("\\n"));
        text.replace(u'\r', QStringLiteral("\\r"));
        text.replace(u'\t', QStringLiteral("\\t"));
        cells << host::cellRefName(row, column) + QLatin1Char('=') + text;
    });
    // The active cell is part of the snapshot, so a moved selection counts as a difference even
    // when the cells agree.
    cells << QLatin1Char('@') + host::cellRefName(sheet.activeRow(), sheet.activeColumn());
    return cells;
}

} // namespace nlw::writersteps
