#include "picker/frmPasteLogicFnc.h"

#include "base/Trim.h"
#include "catalogue/PageKind.h"
#include "entry/WizardSession.h"
#include "host/HelpLauncher.h"
#include "host/LibraryFolder.h"
#include "host/WindowOwnership.h"
#include "host/components/ResourceProgIds.h"
#include "host/components/ResourceTextFile.h"
#include "picker/PageDispatch.h"
#include "picker/PickerLoadTrace.h"
#include "picker/WizardHelp.h"
#include "text/CaptionPass.h"
#include "text/TextLoading.h"
#include "ui/BrowserView.h"
#include "ui/Controls.h"
#include "ui/FormFonts.h"
#include "ui/FormRegistry.h"
#include "ui/QtTranslations.h"
#include "ui/Twips.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace nlw::picker {

namespace {
// Design coordinates on the tab control count from its top edge, tab headers included; a
// tab page begins below the headers.
constexpr double TabHeaderTwips = 360;

ui::TwipsGeometry onTab(ui::TwipsGeometry g)
{
    return {g.left - 30, g.top - TabHeaderTwips, g.width, g.height};
}

// One tab's layout: the two lists side by side, the description under them, the buttons.
// Labels end where the control they head begins.
struct TabLayout {
    ui::TwipsGeometry leftLabel{240, 480, 3735, 240};
    ui::TwipsGeometry leftList{240, 720, 3735, 1425};
    ui::TwipsGeometry rightLabel{4320, 480, 4455, 240};
    ui::TwipsGeometry rightList{4320, 720, 4455, 1425};
    ui::TwipsGeometry descriptionLabel{240, 2280, 8535, 240};
    ui::TwipsGeometry description{240, 2520, 8535, 1935};
    ui::TwipsGeometry help{240, 4560, 2295, 375};
    ui::TwipsGeometry back{2640, 4560, 1455, 375};
    ui::TwipsGeometry next{4200, 4560, 1455, 375};
    ui::TwipsGeometry paste{5760, 4560, 1455, 375};
    ui::TwipsGeometry cancel{7320, 4560, 1455, 375};
};
constexpr TabLayout Layout{};

ui::BrowserView* makeBrowser(QWidget* parent, const QString& name, ui::TwipsGeometry g)
{
    auto* view = new ui::BrowserView(parent);
    view->setObjectName(name);
    const auto t = onTab(g);
    ui::setGeometryTwips(view, t.left, t.top, t.width, t.height);
    return view;
}
} // namespace

frmPasteLogicFnc::frmPasteLogicFnc(WizardSession& session)
    : frmPasteLogicFnc(session, pickerServices(session))
{
}

frmPasteLogicFnc::frmPasteLogicFnc(WizardSession& session, PickerServices services)
    : ui::Form(QStringLiteral("frmPasteLogicFnc"), session), services_(std::move(services)),
      udfCache_(*this, *services_.client), editCell_(*this, udfCache_, *services_.catalogue)
{
    // The load fills the category list and selects the first statement: large catalogue files
    // are read meanwhile, while the window is made.
    services_.catalogue->readAhead();
    setWindowTitle(QStringLiteral("**Quillet"));
    // The design, with the search row above the tab control.
    ui::setClientSizeTwips(this, 9300, 5355 + SearchRowTwips);
    buildSearchRow();

    SSTab1_ = new QTabWidget(this);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    ui::setGeometryTwips(SSTab1_, 120, 120 + SearchRowTwips, 9015, 5115);
    auto* statementTab = new QWidget;
    statementTab->setObjectName(QStringLiteral("SSTab1_0"));
    auto* udfTab = new QWidget;
    udfTab->setObjectName(QStringLiteral("SSTab1_1"));
    SSTab1_->addTab(statementTab, QStringLiteral("**Logic"));
    SSTab1_->addTab(udfTab, QStringLiteral("**UDF(User Defined Function)"));
    statementTab_ = buildTab(
        statementTab, {QString(), QStringLiteral("Label1"), QStringLiteral("**Statement &Help")});
    connectTab(statementTab_,
               {&frmPasteLogicFnc::funcCategory_Click, &frmPasteLogicFnc::funcSubCategory_Click,
                &frmPasteLogicFnc::funcSubCategory_DblClick, &frmPasteLogicFnc::cmdMore_Click,
                &frmPasteLogicFnc::cmdNext_Click, &frmPasteLogicFnc::cmdOk_Click,
                &frmPasteLogicFnc::cmdCancel_Click});

    udfTab_ = buildTab(
        udfTab, {QStringLiteral("Lgl"), QStringLiteral("LabelLgl"), QStringLiteral("**&Help")});
    udfTab_.paste->setDefault(true);
    // The UDF tab's Paste does nothing of its own.
    connectTab(udfTab_, {&frmPasteLogicFnc::funcCategoryLgl_Click,
                         &frmPasteLogicFnc::funcSubCategoryLgl_Click,
                         &frmPasteLogicFnc::funcSubCategoryLgl_DblClick,
                         &frmPasteLogicFnc::cmdMoreLgl_Click, &frmPasteLogicFnc::cmdNextLgl_Click,
                         nullptr, &frmPasteLogicFnc::cmdCancelLgl_Click});
    connect(udfTab_.description, &ui::BrowserView::documentComplete, this,
            &frmPasteLogicFnc::lbdetailLgl_DocumentComplete);

    // Outside the tab control, below the client area: present but out of sight. Tab never
    // reaches it, so that Space cannot press a button nobody sees.
    Command1_ = ui::makeButton(this, QStringLiteral("Command1"), QStringLiteral("Send XML Test"),
                               {1920, 5520 + SearchRowTwips, 3615, 495});
    Command1_->setFocusPolicy(Qt::NoFocus);
    connect(Command1_, &QPushButton::clicked, this, &frmPasteLogicFnc::Command1_Click);

    // The dialog opens with the UDF tab in front; no code changes the current tab.
    SSTab1_->setCurrentIndex(1);

    // In either delivery mode the picker opens over the middle of the host's window. Placed
    // before its window exists (the load makes it), so that it is placed by its frame.
    placeOverOwner(FindExcelWindow(session.excelApp.get()));

    connectSearchRow();
    // The search follows the tab in front.
    connect(SSTab1_, &QTabWidget::currentChanged, this, [this] {
        if (!trimBlanks(txtSearch_->text()).isEmpty())
            search_->run();
        // An open offer follows the tab: statements on one, functions on the other.
        if (search_->isOfferShown())
            search_->showRecent();
    });
}

frmPasteLogicFnc::TabControls frmPasteLogicFnc::buildTab(QWidget* tab, const TabNames& names)
{
    const auto name = [&](const char* base) { return QLatin1String(base) + names.suffix; };
    TabControls t;
    t.categoryLabel = ui::makeLabel(
        tab, names.categoryLabel, QStringLiteral("**Statement category:"), onTab(Layout.leftLabel));
    t.category = ui::makeList(tab, name("funcCategory"), onTab(Layout.leftList));
    t.nameLabel = ui::makeLabel(tab, name("Label2"), QStringLiteral("**Statement name:"),
                                onTab(Layout.rightLabel));
    t.statements = ui::makeList(tab, name("funcSubCategory"), onTab(Layout.rightList));
    t.descriptionLabel =
        ui::makeLabel(tab, name("Label3"), QStringLiteral("**Statement description:"),
                      onTab(Layout.descriptionLabel));
    t.description = makeBrowser(tab, name("lbdetail"), Layout.description);
    t.help = ui::makeButton(tab, name("cmdMore"), names.helpCaption, onTab(Layout.help));
    t.back = ui::makeButton(tab, name("cmdBack"), QStringLiteral("**&Back"), onTab(Layout.back));
    t.next = ui::makeButton(tab, name("cmdNext"), QStringLiteral("**&Next"), onTab(Layout.next));
    t.paste = ui::makeButton(tab, name("cmdOk"), QStringLiteral("**Paste"), onTab(Layout.paste));
    t.cancel =
        ui::makeButton(tab, name("cmdCancel"), QStringLiteral("**Cancel"), onTab(Layout.cancel));
    t.back->setEnabled(false);
    t.paste->setEnabled(false);
    return t;
}

void frmPasteLogicFnc::connectTab(const TabControls& t, const TabHandlers& h)
{
    // A list's Click runs once the row is selected, by code or by the user. A mouse press
    // makes the row current before it selects it, so the current-row signal comes too early
    // for handlers that read the selected entry; clearing the list selects nothing.
    const auto onChosen = [this](QListWidget* list, Handler click) {
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list, click] {
                    if (!list->selectedItems().isEmpty())
                        (this->*click)();
                });
    };
    onChosen(t.category, h.categoryClick);
    onChosen(t.statements, h.statementClick);
    connect(t.statements, &QListWidget::itemDoubleClicked, this,
            [this, dblClick = h.statementDblClick](QListWidgetItem*) { (this->*dblClick)(); });
    connect(t.help, &QPushButton::clicked, this, h.help);
    connect(t.next, &QPushButton::clicked, this, h.next);
    if (h.paste)
        connect(t.paste, &QPushButton::clicked, this, h.paste);
    connect(t.cancel, &QPushButton::clicked, this, h.cancel);
}

void frmPasteLogicFnc::selectByCode(QListWidget* list, int row)
{
    if (row < 0 || row >= list->count())
        return;
    if (list->currentRow() == row && list->item(row)->isSelected()) {
        // No change for the list to report: run the Click the selection stands for.
        if (list == funcCategory())
            funcCategory_Click();
        else if (list == funcSubCategory())
            funcSubCategory_Click();
        else if (list == funcCategoryLgl())
            funcCategoryLgl_Click();
        else if (list == funcSubCategoryLgl())
            funcSubCategoryLgl_Click();
        return;
    }
    list->setCurrentRow(row);
}

bool frmPasteLogicFnc::chooseStatementAt(int categoryIndex, int statementIndex)
{
    if (categoryIndex >= funcCategory()->count())
        return false;
    QPointer<frmPasteLogicFnc> self(this);
    selectByCode(funcCategory(), categoryIndex);
    if (!self || isUnloading() || statementIndex >= funcSubCategory()->count())
        return false;
    selectByCode(funcSubCategory(), statementIndex);
    return true;
}

void frmPasteLogicFnc::Form_Load()
{
    auto& state = session();
    {
        TraceStep step("VersionSuffix");
        state.versionSuffix = versionSuffix();
    }
    {
        TraceStep step("DialogPosition");
        state.dialogTop = 0;
        state.dialogLeft = 7590;
    }
    {
        TraceStep step("ExcelLink");
        if (!state.otherModuleSet())
            linkExcelEvents(state.excelApp);
    }
    {
        TraceStep step("Fonts");
        ui::applyFormFonts(*this, state.versionSuffix);
    }
    {
        TraceStep step("LoadSharedSettings");
        loadSharedSettings(state);
    }
    {
        TraceStep step("LoadTextTable");
        loadTextTable(state, 200, 2001);
        // Qt's own dialogs and buttons speak the language of the texts.
        ui::useQtTranslations(host::loadResourceTexts(dataFolder()).language);
    }
    {
        TraceStep step("ApplyCaptions");
        runCaptionPass(state);
    }
    {
        TraceStep step("PickerCaptions");
        runPickerCaptions(*this);
        applyAssistCaptions();
    }
    {
        TraceStep step("AttachToExcel");
        previousOwnerWindow_ = AttachToExcel(this, state.excelApp.get());
    }
    {
        TraceStep step("CategoryList");
        funcCategory()->clear();
        funcCategory()->addItems(services_.catalogue->categories());
    }
    {
        TraceStep step("SelectFirstCategory");
        selectByCode(funcCategory(), 0);
    }
    {
        TraceStep step("FillStatementListAgain");
        FillStatementList(QStringLiteral("0"));
    }
    {
        TraceStep step("UdfTabLoad");
        // One wait as the user sees it: one Cancel, or a server that does not answer, ends
        // every request of it.
        service::ServiceStep wait(*services_.client);
        UdfTab_Load();
        // The first file's functions once more: the load asks for them twice.
        if (!isUnloading() && funcCategoryLgl()->count() > 0)
            FillLogicFunctionList(funcCategoryLgl()->item(0)->text());
    }
}

void frmPasteLogicFnc::funcCategory_Click()
{
    TraceStep step("funcCategory_Click");
    FillStatementList(QString::number(funcCategory()->currentRow()));
}

void frmPasteLogicFnc::FillStatementList(const QString& index)
{
    TraceStep step("FillStatementList");
    const QStringList names = services_.catalogue->statements(index.toInt());
    search_->plainListFilled(0);
    funcSubCategory()->clear();
    funcSubCategory()->addItems(names);
    selectByCode(funcSubCategory(), 0);
}

void frmPasteLogicFnc::FillStatementRecord()
{
    TraceStep step("FillStatementRecord");
    QListWidgetItem* item = funcSubCategory()->currentItem();
    services_.catalogue->fillStatementRecord(item ? entryOf(item) : QString(),
                                             session().statementRecord, recordReady_);
}

void frmPasteLogicFnc::funcSubCategory_Click()
{
    TraceStep step("funcSubCategory_Click");
    FillStatementRecord();
    const auto& state = session();
    if (recordReady_)
        lbdetail()->navigate(
            helpFolderAddress(state.serverUrl, state.statementRecord.descriptionPage()));
    // Also without a record found: the buttons then follow the previous statement's kind.
    const bool direct = catalogue::parsePageKind(trimBlanks(state.statementRecord.pageKind())) ==
                        catalogue::PageKind::LGS01;
    cmdNext()->setEnabled(!direct);
    cmdOk()->setEnabled(direct);
}

void frmPasteLogicFnc::funcSubCategory_DblClick()
{
    cmdOk_Click();
}

void frmPasteLogicFnc::cmdNext_Click()
{
    dispatchStatement(*this);
}

void frmPasteLogicFnc::cmdOk_Click()
{
    dispatchStatement(*this);
}

void frmPasteLogicFnc::cmdMore_Click()
{
    openWizardHelp(this);
}

void frmPasteLogicFnc::cmdCancel_Click()
{
    auto& state = session();
    state.returnText.clear();
    state.resultReady = false;
    ui::unloadForm(*this);
}

// The UDF tab's load step, lists, Next and Send XML Test are in UdfTab.cpp.

void frmPasteLogicFnc::cmdMoreLgl_Click()
{
    openWizardHelp(this);
}

void frmPasteLogicFnc::cmdCancelLgl_Click()
{
    cmdCancel_Click();
}

void frmPasteLogicFnc::applyActivateRule()
{
    if (isUnloading())
        return;
    if (session().resultReady)
        ui::unloadForm(*this);
}

void frmPasteLogicFnc::Form_Activate()
{
    applyActivateRule();
    // Facts that changed while a request ran are caught up with here.
    if (!isUnloading())
        connectionFactsChanged();
}

void frmPasteLogicFnc::Form_Unload()
{
    DetachFromExcel(this, previousOwnerWindow_.data());
}

void frmPasteLogicFnc::escapePressed()
{
    // Escape acts on the UDF tab's Cancel button, on either tab.
    cmdCancelLgl_Click();
}

void frmPasteLogicFnc::xlApp_WorkbookBeforeClose()
{
    ui::unloadForm(*this);
}

} // namespace nlw::picker
