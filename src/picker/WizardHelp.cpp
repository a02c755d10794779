#include "picker/WizardHelp.h"

#include "base/Trim.h"
#include "entry/WizardState.h"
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
void tellHelpNotOpened(QWidget* owner, const QString& address)
{
    const auto& state = wizardState();
    const auto& texts = state.textTable;
    ui::showAddressMessage(owner, QStringLiteral("HelpNotOpened"),
                           {state.messageTitlePrefix + QLatin1Char(' ') + state.messageTitleText,
                            texts.text(texts::HelpNotOpened), texts.text(texts::CopyAddress),
                            texts.text(texts::MessageOk)},
                           address);
}
} // namespace

void openWizardHelp(QWidget* askedFrom)
{
    const auto& state = wizardState();
    // The tab tells where the help was asked for: pages are shown while the picker is hidden
    // but loaded. A picker that is not loaded would open on the UDF tab.
    auto* picker = ui::loadedForm<frmPasteLogicFnc>();
    const bool statementTab = picker && picker->SSTab1()->currentIndex() == 0;
    const QString anchor =
        statementTab ? trimBlanks(state.statementRecord.helpAnchor()) : state.logicHelpPage;
    // The opener may answer later, when the window that asked is gone or hidden.
    QPointer<QWidget> owner(askedFrom);
    OpenHelpPage(state.serverUrl, anchor, [owner](const QString& address) {
        QWidget* window = owner && owner->isVisible() ? owner.data() : QApplication::activeWindow();
        tellHelpNotOpened(window, address);
    });
}

} // namespace nlw::picker
