#pragma once
// The one way the dialogs write into the worksheet: the worksheet writer with the sheet that
// EditFuncWiz recorded in the wizard state. Mode "2" changes text.
#include <QString>

namespace nlw {

// Failures (no sheet recorded yet, a protected sheet, rows beyond the limit) are
// AutomationErrors for the caller to handle.
void PasteToSheet(QString& text, const QString& mode);

} // namespace nlw
