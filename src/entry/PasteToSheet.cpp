#include "entry/PasteToSheet.h"

#include "entry/WizardSession.h"
#include "entry/WorksheetWriter.h"

namespace nlw {

void PasteToSheet(WizardSession& session, QString& text, const QString& mode)
{
    // Straight to the writer with the recorded sheet: what SaveFuncWiz on a fresh instance
    // would do, without an automation object for each paste.
    writeToWorksheet(text, mode, session.targetSheet);
}

} // namespace nlw
