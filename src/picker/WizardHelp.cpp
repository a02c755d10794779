#include "picker/WizardHelp.h"

#include "base/Trim.h"
#include "entry/WizardSession.h"
#include "host/HelpLauncher.h"
#include "picker/frmPasteLogicFnc.h"
#include "text/AssistTextIds.h"
#include "ui/AddressMessage.h"
#include "ui/FormRegistry.h"

#include <QApplication>
#include <QPointer>
#include <QTabWidget>

namespace nlw::picker {

namespace {
// The message's words, taken when Help is pressed: the opener may answer after the forms and
// their session have gone.
ui::AddressMessageTexts helpNotOpenedTexts(const WizardSession& state)
{
    const auto& texts = state.textTable;
    return {state.messageTitlePrefix + QLatin1Char(' ') + state.messageTitleText,
            texts.text(texts::HelpNotOpened), texts.text(texts::CopyAddress),
            texts.text(texts::MessageOk)};
}
} // namespace

void openWizardHelp(ui::Form* askedFrom)
{
    WizardSession& state = askedFrom->session();
    // The tab tells where the help was asked for: pages are shown while the picker is hidden
    // but loaded. A picker that is not loaded would open on the UDF tab.
    auto* picker = ui::loadedForm<frmPasteLogicFnc>(state);
    const bool statementTab = picker && picker->SSTab1()->currentIndex() == 0;
    const QString anchor =
        statementTab ? trimBlanks(state.statementRecord.helpAnchor()) : state.logicHelpPage;
    // The opener may answer later, when the window that asked is gone or hidden.
    QPointer<QWidget> owner(askedFrom);
    OpenHelpPage(state.serverUrl, anchor,
                 [owner, texts = helpNotOpenedTexts(state)](const QString& address) {
                     QWidget* window =
                         owner && owner->isVisible() ? owner.data() : QApplication::activeWindow();
                     ui::showAddressMessage(window, QStringLiteral("HelpNotOpened"), texts,
                                            address);
                 });
}

} // namespace nlw::picker
