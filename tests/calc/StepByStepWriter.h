/*
 * Replays a text into the sheet through the host interface, one call at a time, in a layout chosen
 * by mode. Modes 1 to 3 read the text from its end and build each piece by prepending, so the last
 * piece is written first. They ask for the active cell again at each piece instead of computing
 * it. Any other mode writes the whole text into one cell.
 */
#pragma once
// The worksheet writer's four layouts run step by step, one host operation per step, exactly as
// the writer's algorithm describes them: the reference the block paste must match on Calc.
#include "host/ExcelHost.h"

#include <QString>

namespace nlw::calc::test {

inline void writeStepByStep(host::Application& app, QString text, const QString& mode)
{
    const auto n = text.size();
    if (mode == QLatin1String("1")) {
        QString r;
        bool first = true;
        int lastRow = 0, lastColumn = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const QChar ch = text.at(n - 1 - i);
            if (ch != QLatin1Char('/'))
                r.prepend(ch);
            // The text's first character also ends a piece, as no separator precedes it. "a/b"
            // writes "b", then "a".
            if (i == n - 1 || ch == QLatin1Char('/')) {
                app.insertRowAtActiveCell();
                lastRow = app.activeRow();
                lastColumn = app.activeColumn();
                app.setCellText(lastRow, lastColumn, r);
                // Five extra rows follow the piece written first, which is the text's last; the
                // others get one.
                for (int k = 0; k < (first ? 5 : 1); ++k)
                    app.insertRowAtActiveCell();
                first = false;
                r.clear();
            }
        }
        app.selectCell(lastRow + 8, lastColumn);
    } else if (mode == QLatin1String("2")) {
        // Line breaks separate pieces like slashes and tabs vanish: "a\tb\nc" becomes "ab/c" and
        // writes "c", then "ab". The length is taken afterwards because removing tabs shortens the
        // text.
        text.replace(QLatin1Char('\n'), QLatin1Char('/'));
        text.remove(QLatin1Char('\t'));
        const auto m = text.size();
        QString r;
        for (qsizetype i = 0; i < m; ++i) {
            const QChar ch = text.at(m - 1 - i);
            if (ch != QLatin1Char('/'))
                r.prepend(ch);
            if (i == m - 1 || ch == QLatin1Char('/')) {
                app.insertRowAtActiveCell();
                app.setCellText(app.activeRow(), app.activeColumn(), r);
                r.clear();
            }
        }
    } else if (mode == QLatin1String("3")) {
        QString joined;
        int count = 0, lastRow = 0, lastColumn = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const QChar ch = text.at(n - 1 - i);
            if (ch == QLatin1Char('\n')) {
                lastRow = app.activeRow();
                lastColumn = app.activeColumn();
                app.setCellText(lastRow, lastColumn, joined);
                joined.clear();
                ++count;
                // The row is inserted after the write here, and none follows a piece ended by the
                // text's first character. For "a\nb" that is "b", one insert, "a"; count is 2, so
                // the selection lands two rows below "a".
                app.insertRowAtActiveCell();
            } else {
                joined.prepend(ch);
                if (i == n - 1) {
                    lastRow = app.activeRow();
                    lastColumn = app.activeColumn();
                    app.setCellText(lastRow, lastColumn, joined);
                    ++count;
                }
            }
        }
        app.selectCell(lastRow + count, lastColumn);
    } else {
        // The position is read before writing, so the selection goes one row below the written
        // cell.
        const int row = app.activeRow();
        const int column = app.activeColumn();
        app.setCellText(row, column, text);
        app.selectCell(row + 1, column);
    }
}

} // namespace nlw::calc::test
