#include "picker/WizardHelp.h"

#include "base/Trim.h"
#include "entry/WizardState.h"
#include "host/HelpLauncher.h"
#include "picker/frmPasteLogicFnc.h"
#include "ui/FormRegistry.h"

#include <QTabWidget>

namespace nlw::picker {

void openWizardHelp()
{
    const auto& state = wizardState();
    // The tab tells where the help was asked for: pages are shown while the picker is hidden
    // but loaded. A picker that is not loaded would open on the UDF tab.
    auto* picker = ui::loadedForm<frmPasteLogicFnc>();
    const bool statementTab = picker && picker->SSTab1()->currentIndex() == 0;
    const QString anchor =
        statementTab ? trimBlanks(state.statementRecord.helpAnchor()) : state.logicHelpPage;
    OpenHelpPage(state.serverUrl, anchor);
}

} // namespace nlw::picker
