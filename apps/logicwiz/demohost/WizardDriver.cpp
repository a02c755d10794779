#include "demohost/WizardDriver.h"

#include "entry/clsZuLogicFuncWiz.h"

namespace logicwiz::host {

namespace {

// A fresh instance per call: the class keeps nothing, the thread's wizard sessions carry
// everything.
std::unique_ptr<nlw::clsZuLogicFuncWiz> createWizard()
{
    return std::make_unique<nlw::clsZuLogicFuncWiz>();
}

// Set before any picker opens: its load already asks the server with them.
void handOver(nlw::_clsZuLogicFuncWiz& wizard, const ConnectionFacts& facts)
{
    wizard.SetWebServer(facts.serverUrl);
    wizard.strUserid(facts.userId);
    wizard.strAppset(facts.appSet);
    wizard.strSelectApp(facts.selectedApp);
}

} // namespace

void openStatementWizard(const ConnectionFacts& facts,
                         const std::shared_ptr<nlw::host::Workbook>& activeBook)
{
    auto wizard = createWizard();
    handOver(*wizard, facts);
    // The flag keeps its value between calls, so it is set on every run.
    wizard->bOtherModule(nlw::AutomationFalse);
    wizard->EditFuncWiz(activeBook, QString());
}

QString composeForModule(const ConnectionFacts& facts)
{
    // Asked before anything is handed over: the module flag would otherwise switch the open
    // wizard's pastes from the sheet to this call.
    auto wizard = createWizard();
    if (wizard->wizardOpen())
        throw nlw::AutomationError(
            QStringLiteral("The statement wizard is already open. Finish or cancel it there, "
                           "then compose for another module."));
    handOver(*wizard, facts);
    wizard->bOtherModule(nlw::AutomationTrue);
    wizard->EditFuncforModule();
    return wizard->strReturn();
}

void handOverConnectionFacts(const ConnectionFacts& facts)
{
    handOver(*createWizard(), facts);
}

void writeText(QString& text, const QString& mode, const std::shared_ptr<nlw::host::Workbook>& book,
               const std::shared_ptr<nlw::host::Worksheet>& sheet)
{
    auto wizard = createWizard();
    wizard->SaveFuncWiz(text, mode, book, sheet);
}

} // namespace logicwiz::host
