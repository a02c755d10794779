#pragma once
// The seam between the automation class and the picker dialog: the entry layer asks for the
// picker to be shown without knowing the dialogs. The dialog layer installs the presenter.
#include <functional>

namespace nlw {

struct PickerPresenter {
    // Shows the picker without blocking (loading it first if it is not loaded).
    std::function<void()> showModeless;
    // Shows the picker modally; returns when it unloads.
    std::function<void()> showModal;
    // True while one of the wizard's windows is shown on this thread.
    std::function<bool()> isOpen = [] { return false; };
    // A connection fact changed: a loaded picker fetches its server lists again.
    std::function<void()> connectionFactsChanged = [] {};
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
