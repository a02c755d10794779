#pragma once
// The seam between the automation class and the picker dialog: the entry layer asks for the
// picker to be shown without knowing the dialogs. The dialog layer installs the presenter.
// Every call names the session whose picker it means.
#include <functional>

namespace nlw {

class WizardSession;

struct PickerPresenter {
    // Shows the session's picker without blocking (loading it first if it is not loaded).
    std::function<void(WizardSession&)> showModeless;
    // Shows the session's picker modally; returns when it unloads.
    std::function<void(WizardSession&)> showModal;
    // A connection fact of the session changed: its loaded picker fetches its server lists
    // again.
    std::function<void(WizardSession&)> connectionFactsChanged = [](WizardSession&) {};
    // Throws AutomationError for the member named when dialogs cannot run on this thread.
    // Part of the seam so that a program without the dialogs needs no widget library.
    std::function<void(const char* member)> requireDialogThread = [](const char*) {};
};

// Installs the presenter for this process. Until one is installed, showing the picker is an
// AutomationError ("the wizard's dialogs are not available").
void installPickerPresenter(PickerPresenter presenter);
const PickerPresenter& pickerPresenter();
bool hasPickerPresenter();

} // namespace nlw
