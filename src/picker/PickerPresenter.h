#pragma once
// The picker as the automation class's way of showing the wizard (entry/PickerSeam.h).
namespace nlw::picker {

// Installs the picker in the seam: modeless for EditFuncWiz, modal (returning when the picker
// unloads) for EditFuncforModule.
void installPicker();

} // namespace nlw::picker
