#include "picker/PickerPresenter.h"

#include "entry/DialogThread.h"
#include "entry/PickerSeam.h"
#include "picker/frmPasteLogicFnc.h"
#include "ui/FormRegistry.h"

#include <QEventLoop>
#include <QPointer>

namespace nlw::picker {

namespace {

void showPickerModeless()
{
    ui::form<frmPasteLogicFnc>().showModeless();
}

void showPickerModal()
{
    QPointer<frmPasteLogicFnc> picker(&ui::form<frmPasteLogicFnc>());
    picker->showModal();
    // The modal loop also ends when the picker is only hidden (a page opened in worksheet
    // mode); the call returns when the picker unloads.
    while (picker && !picker->isUnloading()) {
        QEventLoop loop;
        QObject::connect(picker.data(), &ui::Form::unloaded, &loop, &QEventLoop::quit);
        QObject::connect(picker.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

bool anyFormShown()
{
    for (const ui::Form* form : ui::FormRegistry::current().loadedForms())
        if (form->isVisible())
            return true;
    return false;
}

} // namespace

void installPicker()
{
    installPickerPresenter(
        {showPickerModeless, showPickerModal, anyFormShown, requireDialogThread});
}

} // namespace nlw::picker
