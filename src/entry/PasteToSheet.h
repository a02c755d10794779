#pragma once
// The one way the dialogs write into the worksheet: the worksheet writer with the sheet that
// EditFuncWiz recorded in the session. Mode "2" changes text.
#include <QString>

namespace nlw {

class WizardSession;

// Failures (no sheet recorded yet, a protected sheet, rows beyond the limit) are
// AutomationErrors for the caller to handle.
void PasteToSheet(WizardSession& session, QString& text, const QString& mode);

} // namespace nlw
