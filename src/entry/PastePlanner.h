#pragma once
// The rules of the worksheet writer's four layouts as a pure function: from the text, the mode
// and the active cell, the whole paste (rows inserted at the active row, cells written, final
// selection). Nothing here touches a sheet, so a paste that cannot succeed fails before it starts.
#include "host/ExcelHost.h"

#include <QString>
#include <QStringList>

namespace nlw {

// Rows and columns are 16-bit signed numbers in the writer, computed rows included.
constexpr int MaxWriterRow = 32767;
constexpr int MaxWriterColumn = 32767;

enum class PasteLayout {
    OneCell,      // any mode but "1", "2", "3": the whole text in the active cell
    SpacedBlock,  // "1": pieces split at "/", spaced out below the active row
    InsertedRows, // "2": pieces inserted as new rows at the active row
    LinesDown,    // "3": lines split at LF, from the active cell down
};

// The mode is compared exactly: " 1" and "01" are the one-cell layout.
PasteLayout layoutForMode(const QString& mode);

// Mode "2"'s text: every LF becomes "/", then every TAB is removed.
QString insertedRowsText(const QString& text);

// The pieces of a text split at "/": a leading "/" gives no empty first piece, a trailing one
// gives an empty last piece, and an empty text gives none.
QStringList slashPieces(const QString& text);

// The whole paste for a text in a mode at active cell (row, column). Mode "2" is planned on
// its transformed text. An empty text in modes "1", "2" and "3" gives an empty plan: nothing to
// write, nothing selected. Throws AutomationError when a row or column the writer would
// address does not fit its 16-bit numbers.
host::PastePlan planPaste(const QString& text, const QString& mode, int row, int column);

// True when the plan changes nothing.
bool isEmptyPlan(const host::PastePlan& plan);

} // namespace nlw
