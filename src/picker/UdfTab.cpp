// The UDF tab's behaviour: the logic files and their functions from the admin web service, the
// function's help page with its fallback, and Next, which prepares and shows LGF06.
#include "picker/UdfTab.h"

#include "entry/WizardSession.h"
#include "host/HelpLauncher.h"
#include "host/RecentUse.h"
#include "pages/LGF06.h"
#include "picker/PageDispatch.h"
#include "picker/UdfNames.h"
#include "picker/frmPasteLogicFnc.h"
#include "service/QueryMessage.h"
#include "text/FeedbackTextIds.h"
#include "ui/BrowserView.h"
#include "ui/Controls.h"
#include "ui/FormRegistry.h"
#include "ui/Twips.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace nlw::picker {

QString entryOf(const QListWidgetItem* item)
{
    const QVariant entry = item->data(EntryRole);
    return entry.isValid() ? entry.toString() : item->text();
}

QString selectedEntryText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? entryOf(item) : QString();
}

QString frmPasteLogicFnc::selectedFileEntry() const
{
    const QListWidgetItem* item = funcSubCategoryLgl()->currentItem();
    if (item && item->isSelected() && item->data(FileRole).isValid())
        return item->data(FileRole).toString();
    return selectedEntryText(funcCategoryLgl());
}

// Requests never overlap: a handler that code runs while a request of this thread waits for
// its answer does nothing.

QStringList frmPasteLogicFnc::udfFiles() const
{
    QStringList files;
    for (int i = 0; i < funcCategoryLgl()->count(); ++i)
        files << entryOf(funcCategoryLgl()->item(i));
    return files;
}

bool frmPasteLogicFnc::chooseFunction(const QString& file, const QString& entry)
{
    const auto files = funcCategoryLgl()->findItems(file, Qt::MatchExactly);
    if (files.isEmpty())
        return false;
    QPointer<frmPasteLogicFnc> self(this);
    selectByCode(funcCategoryLgl(), funcCategoryLgl()->row(files.first()));
    if (!self || isUnloading())
        return false;
    const auto functions = funcSubCategoryLgl()->findItems(entry, Qt::MatchExactly);
    if (functions.isEmpty())
        return false;
    selectByCode(funcSubCategoryLgl(), funcSubCategoryLgl()->row(functions.first()));
    return true;
}

void frmPasteLogicFnc::UdfTab_Load()
{
    if (udfCache_.busy())
        return;
    QPointer<frmPasteLogicFnc> self(this);
    QStringList files = udfCache_.fetchFiles();
    if (!self || isUnloading())
        return;
    // As for an empty function list: one empty entry, so that there is an entry to select.
    if (files.isEmpty())
        files << QString();
    funcCategoryLgl()->clear();
    funcCategoryLgl()->addItems(files);
    selectByCode(funcCategoryLgl(), 0);
}

void frmPasteLogicFnc::connectionFactsChanged()
{
    udfCache_.factsChanged();
}

void frmPasteLogicFnc::funcCategoryLgl_Click()
{
    FillLogicFunctionList(selectedEntryText(funcCategoryLgl()));
}

void frmPasteLogicFnc::FillLogicFunctionList(const QString& fileEntry)
{
    if (udfCache_.busy())
        return;
    QPointer<frmPasteLogicFnc> self(this);
    const QStringList functions = udfCache_.fetchFunctions(fileEntry);
    if (!self || isUnloading())
        return;
    search_->plainListFilled(1);
    funcSubCategoryLgl()->clear();
    if (functions.isEmpty()) {
        funcSubCategoryLgl()->addItem(QString());
        cmdNextLgl()->setEnabled(false);
        selectByCode(funcSubCategoryLgl(), 0);
        return;
    }
    funcSubCategoryLgl()->addItems(functions);
    cmdNextLgl()->setEnabled(true);
    selectByCode(funcSubCategoryLgl(), 0);
}

void frmPasteLogicFnc::funcSubCategoryLgl_Click()
{
    auto& state = session();
    state.logicHelpPage = udfHelpPageName(selectedEntryText(funcSubCategoryLgl()));
    // No function, so no page to ask for: the pane says why the list is empty, if it knows.
    if (state.logicHelpPage == QLatin1String(".HTM")) {
        lbdetailLgl()->showMessage(
            udfCache_.listsFailure().isEmpty()
                ? QString()
                : state.textTable.text(texts::ListsNotLoaded).arg(udfCache_.listsFailure()));
        return;
    }
    lbdetailLgl()->navigate(helpFolderAddress(state.serverUrl, state.logicHelpPage));
}

void frmPasteLogicFnc::lbdetailLgl_DocumentComplete(const QString& address,
                                                    const QString& documentName)
{
    if (!udfNeedsFallbackPage(address, documentName))
        return;
    lbdetailLgl()->navigate(
        helpFolderAddress(session().serverUrl, QString::fromLatin1(UdfNoDocPage)));
}

void frmPasteLogicFnc::FillLogicOptions()
{
    if (udfCache_.busy())
        return;
    QPointer<frmPasteLogicFnc> self(this);
    const QStringList options = udfCache_.ask(service::functionOptionsFragment(
        selectedFileEntry(), selectedEntryText(funcSubCategoryLgl())));
    // The last entry remains; an answer without entries keeps the text of the last Next.
    for (const QString& option : options)
        session().logicOptionText = option;
    if (!self || isUnloading())
        return;
    cmdBackLgl()->setEnabled(false);
    cmdOkLgl()->setEnabled(false);
}

void frmPasteLogicFnc::funcSubCategoryLgl_DblClick()
{
    cmdNextLgl_Click();
}

void frmPasteLogicFnc::cmdNextLgl_Click()
{
    if (udfCache_.busy())
        return;
    QPointer<frmPasteLogicFnc> self(this);
    {
        // Touching the page loads it when it was closed since the picker's load.
        auto& page = ui::form<pages::LGF06>(session());
        linkPageToPicker(page);
        page.setTop(ui::toTwips16(top()));
        page.setLeft(ui::toTwips16(left()));
    }
    FillLogicOptions();
    // The wizard closed while the server answered (a workbook closing, say).
    auto* page = ui::loadedForm<pages::LGF06>(session());
    if (!self || isUnloading() || !page)
        return;

    const QString name = udfCallName(selectedEntryText(funcSubCategoryLgl()));
    if (name.isEmpty())
        return;
    const auto& state = session();
    ui::setCaption(page->frmSet(), name);
    page->funcName()->setText(QStringLiteral("Value : ") + state.logicOptionText);
    page->funcName()->setCursorPosition(0);
    // The call name keeps its case here, unlike LogicHelpPage.
    page->lbdetail()->navigate(helpFolderAddress(state.serverUrl, name + QStringLiteral(".HTM")));
    page->setRecentEntry({host::RecentEntry::Kind::Function,
                          selectedEntryText(funcSubCategoryLgl()), selectedFileEntry()});
    page->setEditTarget(std::nullopt);
    if (auto prepare = takePagePreparation())
        prepare(*page);

    showPage(*this, *page);
}

void frmPasteLogicFnc::Command1_Click()
{
    if (udfCache_.busy())
        return;
    QPointer<frmPasteLogicFnc> self(this);
    const QStringList results = udfCache_.ask(service::fileCheckFragment());
    if (!self || isUnloading())
        return;
    funcCategoryLgl()->clear();
    for (const QString& result : results)
        funcCategoryLgl()->addItem(QStringLiteral("* ") + result);
    // Nothing is selected: the function list stays as it was.
    funcCategoryLgl()->setCurrentRow(-1);
}

} // namespace nlw::picker
