#include "picker/PickerPresenter.h"

#include "entry/DialogThread.h"
#include "entry/PickerSeam.h"
#include "entry/WizardSession.h"
#include "pages/StatementPage.h"
#include "picker/frmPasteLogicFnc.h"
#include "ui/FormRegistry.h"

#include <QEventLoop>
#include <QPointer>

namespace nlw::picker {

namespace {

// The session's page that is shown, or nullptr.
pages::StatementPage* shownPage(WizardSession& session)
{
    for (ui::Form* form : ui::FormRegistry::of(session).loadedForms()) {
        auto* page = qobject_cast<pages::StatementPage*>(form);
        if (page && page->isVisible() && !page->isUnloading())
            return page;
    }
    return nullptr;
}

void showPickerModeless(WizardSession& session)
{
    // One wizard per host window: while one of its pages is open (the picker hidden behind
    // it), the page comes forward instead of the picker opening beside it.
    if (pages::StatementPage* page = shownPage(session)) {
        page->showModeless();
        return;
    }
    ui::form<frmPasteLogicFnc>(session).showModeless();
}

void showPickerModal(WizardSession& session)
{
    QPointer<frmPasteLogicFnc> picker(&ui::form<frmPasteLogicFnc>(session));
    picker->showModal();
    // In module mode a page hides the picker while it runs modally inside the picker's Next;
    // once it has closed without a result the picker is back, modal again.
    while (picker && !picker->isUnloading() && !picker->isVisible() && session.otherModuleSet() &&
           !shownPage(session))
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

void announceFactsChanged(WizardSession& session)
{
    if (auto* picker = ui::loadedForm<frmPasteLogicFnc>(session))
        picker->connectionFactsChanged();
}

} // namespace

void installPicker()
{
    installPickerPresenter(
        {showPickerModeless, showPickerModal, announceFactsChanged, requireDialogThread});
}

} // namespace nlw::picker
