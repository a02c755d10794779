#include "entry/WizardState.h"

namespace nlw {

WizardState& wizardState()
{
    // One record per thread, as each thread that drives the library has its own dialogs.
    thread_local WizardState state;
    return state;
}

} // namespace nlw
