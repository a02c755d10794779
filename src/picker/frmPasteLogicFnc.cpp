#include "picker/frmPasteLogicFnc.h"

#include "catalogue/CatalogueReader.h"
#include "entry/WizardState.h"
#include "host/HelpLauncher.h"
#include "host/WindowOwnership.h"
#include "host/components/ResourceProgIds.h"
#include "picker/PageDispatch.h"
#include "picker/PickerLoadTrace.h"
#include "text/ApplyCaptions.h"
#include "text/TextLoading.h"
#include "text/Trim.h"
#include "ui/BrowserView.h"
#include "ui/Controls.h"
#include "ui/FormFonts.h"
#include "ui/FormRegistry.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QListWidget>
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

frmPasteLogicFnc::frmPasteLogicFnc() : ui::Form(QStringLiteral("frmPasteLogicFnc"))
{
    setWindowTitle(QStringLiteral("**Quillet"));
    ui::setClientSizeTwips(this, 9300, 5355);

    SSTab1_ = new QTabWidget(this);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    ui::setGeometryTwips(SSTab1_, 120, 120, 9015, 5115);
    auto* statementTab = new QWidget;
    statementTab->setObjectName(QStringLiteral("SSTab1_0"));
    auto* udfTab = new QWidget;
    udfTab->setObjectName(QStringLiteral("SSTab1_1"));
    SSTab1_->addTab(statementTab, QStringLiteral("**Logic"));
    SSTab1_->addTab(udfTab, QStringLiteral("**UDF(User Defined Function)"));
    buildStatementTab(statementTab);
    buildUdfTab(udfTab);

    // Outside the tab control, below the client area: present but out of sight.
    Command1_ = ui::makeButton(this, QStringLiteral("Command1"), QStringLiteral("Send XML Test"),
                               {1920, 5520, 3615, 495});
    connect(Command1_, &QPushButton::clicked, this, &frmPasteLogicFnc::Command1_Click);

    // The dialog opens with the UDF tab in front; no code changes the current tab.
    SSTab1_->setCurrentIndex(1);
}

void frmPasteLogicFnc::buildStatementTab(QWidget* tab)
{
    Label1_ = ui::makeLabel(tab, QStringLiteral("Label1"), QStringLiteral("**Statement category:"),
                            onTab(Layout.leftLabel));
    funcCategory_ = ui::makeList(tab, QStringLiteral("funcCategory"), onTab(Layout.leftList));
    Label2_ = ui::makeLabel(tab, QStringLiteral("Label2"), QStringLiteral("**Statement name:"),
                            onTab(Layout.rightLabel));
    funcSubCategory_ =
        ui::makeList(tab, QStringLiteral("funcSubCategory"), onTab(Layout.rightList));
    Label3_ =
        ui::makeLabel(tab, QStringLiteral("Label3"), QStringLiteral("**Statement description:"),
                      onTab(Layout.descriptionLabel));
    lbdetail_ = makeBrowser(tab, QStringLiteral("lbdetail"), Layout.description);
    cmdMore_ = ui::makeButton(tab, QStringLiteral("cmdMore"), QStringLiteral("**Statement &Help"),
                              onTab(Layout.help));
    cmdBack_ = ui::makeButton(tab, QStringLiteral("cmdBack"), QStringLiteral("**&Back"),
                              onTab(Layout.back));
    cmdNext_ = ui::makeButton(tab, QStringLiteral("cmdNext"), QStringLiteral("**&Next"),
                              onTab(Layout.next));
    cmdOk_ = ui::makeButton(tab, QStringLiteral("cmdOk"), QStringLiteral("**Paste"),
                            onTab(Layout.paste));
    cmdCancel_ = ui::makeButton(tab, QStringLiteral("cmdCancel"), QStringLiteral("**Cancel"),
                                onTab(Layout.cancel));
    cmdBack_->setEnabled(false);
    cmdOk_->setEnabled(false);

    // A selection changed by code or by the user runs the list's Click once; clearing the
    // list (no row) is no selection.
    connect(funcCategory_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            funcCategory_Click();
    });
    connect(funcSubCategory_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            funcSubCategory_Click();
    });
    connect(funcSubCategory_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { funcSubCategory_DblClick(); });
    connect(cmdMore_, &QPushButton::clicked, this, &frmPasteLogicFnc::cmdMore_Click);
    connect(cmdNext_, &QPushButton::clicked, this, &frmPasteLogicFnc::cmdNext_Click);
    connect(cmdOk_, &QPushButton::clicked, this, &frmPasteLogicFnc::cmdOk_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmPasteLogicFnc::cmdCancel_Click);
}

void frmPasteLogicFnc::buildUdfTab(QWidget* tab)
{
    ui::makeLabel(tab, QStringLiteral("LabelLgl"), QStringLiteral("**Statement category:"),
                  onTab(Layout.leftLabel));
    funcCategoryLgl_ = ui::makeList(tab, QStringLiteral("funcCategoryLgl"), onTab(Layout.leftList));
    ui::makeLabel(tab, QStringLiteral("Label2Lgl"), QStringLiteral("**Statement name:"),
                  onTab(Layout.rightLabel));
    funcSubCategoryLgl_ =
        ui::makeList(tab, QStringLiteral("funcSubCategoryLgl"), onTab(Layout.rightList));
    ui::makeLabel(tab, QStringLiteral("Label3Lgl"), QStringLiteral("**Statement description:"),
                  onTab(Layout.descriptionLabel));
    lbdetailLgl_ = makeBrowser(tab, QStringLiteral("lbdetailLgl"), Layout.description);
    cmdMoreLgl_ = ui::makeButton(tab, QStringLiteral("cmdMoreLgl"), QStringLiteral("**&Help"),
                                 onTab(Layout.help));
    cmdBackLgl_ = ui::makeButton(tab, QStringLiteral("cmdBackLgl"), QStringLiteral("**&Back"),
                                 onTab(Layout.back));
    cmdNextLgl_ = ui::makeButton(tab, QStringLiteral("cmdNextLgl"), QStringLiteral("**&Next"),
                                 onTab(Layout.next));
    cmdOkLgl_ = ui::makeButton(tab, QStringLiteral("cmdOkLgl"), QStringLiteral("**Paste"),
                               onTab(Layout.paste));
    cmdCancelLgl_ = ui::makeButton(tab, QStringLiteral("cmdCancelLgl"), QStringLiteral("**Cancel"),
                                   onTab(Layout.cancel));
    cmdBackLgl_->setEnabled(false);
    cmdOkLgl_->setEnabled(false);
    cmdOkLgl_->setDefault(true);

    connect(funcCategoryLgl_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            funcCategoryLgl_Click();
    });
    connect(funcSubCategoryLgl_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            funcSubCategoryLgl_Click();
    });
    connect(funcSubCategoryLgl_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { funcSubCategoryLgl_DblClick(); });
    connect(cmdMoreLgl_, &QPushButton::clicked, this, &frmPasteLogicFnc::cmdMoreLgl_Click);
    connect(cmdNextLgl_, &QPushButton::clicked, this, &frmPasteLogicFnc::cmdNextLgl_Click);
    connect(cmdCancelLgl_, &QPushButton::clicked, this, &frmPasteLogicFnc::cmdCancelLgl_Click);
    connect(lbdetailLgl_, &ui::BrowserView::documentComplete, this,
            &frmPasteLogicFnc::lbdetailLgl_DocumentComplete);
}

void frmPasteLogicFnc::selectByCode(QListWidget* list, int row)
{
    if (row < 0 || row >= list->count())
        return;
    if (list->currentRow() == row) {
        // No change for the list to report: run the Click the selection stands for.
        if (list == funcCategory_)
            funcCategory_Click();
        else if (list == funcSubCategory_)
            funcSubCategory_Click();
        else if (list == funcCategoryLgl_)
            funcCategoryLgl_Click();
        else if (list == funcSubCategoryLgl_)
            funcSubCategoryLgl_Click();
        return;
    }
    list->setCurrentRow(row);
}

void frmPasteLogicFnc::Form_Load()
{
    auto& state = wizardState();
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
            linkExcelEvents();
    }
    {
        TraceStep step("Fonts");
        ui::applyFormFonts(*this);
    }
    {
        TraceStep step("LoadSharedSettings");
        loadSharedSettings();
    }
    {
        TraceStep step("LoadTextTable");
        loadTextTable(200, 2001);
    }
    {
        TraceStep step("ApplyCaptions");
        ApplyCaptions();
    }
    {
        TraceStep step("PickerCaptions");
        applyPickerCaptions(*this);
    }
    {
        TraceStep step("AttachToExcel");
        previousOwnerWindow_ = AttachToExcel(this);
    }
    {
        TraceStep step("CategoryList");
        funcCategory_->clear();
        funcCategory_->addItems(catalogue::CatalogueReader().categories());
    }
    {
        TraceStep step("SelectFirstCategory");
        selectByCode(funcCategory_, 0);
    }
    {
        TraceStep step("FillStatementListAgain");
        FillStatementList(QStringLiteral("0"));
    }
    {
        TraceStep step("UdfTabLoad");
        UdfTab_Load();
        // The first file's functions once more: the load asks for them twice.
        if (!isUnloading() && funcCategoryLgl_->count() > 0)
            FillLogicFunctionList(funcCategoryLgl_->item(0)->text());
    }
}

void frmPasteLogicFnc::funcCategory_Click()
{
    TraceStep step("funcCategory_Click");
    FillStatementList(QString::number(funcCategory_->currentRow()));
}

void frmPasteLogicFnc::FillStatementList(const QString& index)
{
    TraceStep step("FillStatementList");
    const QStringList names = catalogue::CatalogueReader().statements(index.toInt());
    funcSubCategory_->clear();
    funcSubCategory_->addItems(names);
    selectByCode(funcSubCategory_, 0);
}

void frmPasteLogicFnc::FillStatementRecord()
{
    TraceStep step("FillStatementRecord");
    QListWidgetItem* item = funcSubCategory_->currentItem();
    catalogue::CatalogueReader().fillStatementRecord(item ? item->text() : QString(),
                                                     wizardState().statementRecord, recordReady_);
}

void frmPasteLogicFnc::funcSubCategory_Click()
{
    TraceStep step("funcSubCategory_Click");
    FillStatementRecord();
    const auto& state = wizardState();
    if (recordReady_)
        lbdetail_->navigate(helpFolderAddress(state.serverUrl, state.statementRecord.cell(1, 2)));
    // Also without a record found: the buttons then follow the previous statement's kind.
    const bool direct = trimBlanks(state.statementRecord.cell(0, 1)) == QLatin1String("LGS01");
    cmdNext_->setEnabled(!direct);
    cmdOk_->setEnabled(direct);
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
    OpenHelpPage();
}

void frmPasteLogicFnc::cmdCancel_Click()
{
    auto& state = wizardState();
    state.returnText.clear();
    state.resultReady = false;
    ui::unloadForm(*this);
}

// The UDF tab's load step, lists, Next and Send XML Test are in UdfTab.cpp.

void frmPasteLogicFnc::cmdMoreLgl_Click()
{
    OpenHelpPage();
}

void frmPasteLogicFnc::cmdCancelLgl_Click()
{
    cmdCancel_Click();
}

void frmPasteLogicFnc::applyActivateRule()
{
    if (isUnloading())
        return;
    if (wizardState().resultReady)
        ui::unloadForm(*this);
}

void frmPasteLogicFnc::Form_Activate()
{
    applyActivateRule();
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
