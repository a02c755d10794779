/*
 * Keeps one process-wide presenter in a function-local static, built on first use; it counts as
 * installed only when both show callbacks are set.
 */
#include "entry/PickerSeam.h"

namespace nlw {

namespace {
PickerPresenter& presenterSlot()
{
    static PickerPresenter presenter;
    return presenter;
}
} // namespace

void installPickerPresenter(PickerPresenter presenter)
{
    presenterSlot() = std::move(presenter);
}

const PickerPresenter& pickerPresenter()
{
    return presenterSlot();
}

bool hasPickerPresenter()
{
    return static_cast<bool>(presenterSlot().showModeless) &&
           static_cast<bool>(presenterSlot().showModal);
}

} // namespace nlw
