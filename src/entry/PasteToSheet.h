#pragma once
// The one way the dialogs write into the worksheet: a fresh automation class instance writes
// the text with the wizard state's workbook and sheet. Mode "2" changes text.
#include <QString>

namespace nlw {

// Failures (no sheet recorded yet, a protected sheet, rows beyond the limit) are
// AutomationErrors for the caller to handle.
void PasteToSheet(QString& text, const QString& mode);

} // namespace nlw
