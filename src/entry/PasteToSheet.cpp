/*
 * Writes through a short-lived automation object, which can be discarded because the state it uses
 * belongs to the thread.
 */
#include "entry/PasteToSheet.h"

#include "entry/clsZuLogicFuncWiz.h"

namespace nlw {

void PasteToSheet(QString& text, const QString& mode)
{
    const WizardState& state = wizardState();
    clsZuLogicFuncWiz writer;
    (void)writer.SaveFuncWiz(text, mode, state.activeBook, state.targetSheet);
}

} // namespace nlw
