#include "entry/PasteToSheet.h"

#include "entry/WizardState.h"
#include "entry/WorksheetWriter.h"

namespace nlw {

void PasteToSheet(QString& text, const QString& mode)
{
    // Straight to the writer with the recorded sheet: what SaveFuncWiz on a fresh instance
    // would do, without an automation object for each paste.
    writeToWorksheet(text, mode, wizardState().targetSheet);
}

} // namespace nlw
