// The picker's load: its fixed order, the lists and selections it ends with, the captions,
// the pages it loads hidden, and the window ownership it takes.
#include "dialogs_fixture.h"
#include "dialogs_standins.h"

#include "picker/PickerLoadTrace.h"
#include "ui/BrowserView.h"
#include "ui/Twips.h"

#include <QWindow>

#include <algorithm>

namespace nlw::testing {
namespace {

// Alpha has two statements so that a change of row can be tested within one category, while Beta
// has one, which makes a refilled list easy to tell apart. G1 has no entry in the descriptions
// below.
const QString Categories = QStringLiteral(
    "<c><cat name=\"Alpha\"><s>A1</s><s>A2</s></cat><cat name=\"Beta\"><s>B1</s></cat>"
    "<cat name=\"Gamma\"><s>G1</s></cat></c>");

// A1, the entry selected at load, uses the input page LGF05, so it enables Next. A2 uses LGS01,
// the kind that is pasted straight from the picker.
QString descriptions()
{
    return QStringLiteral("<d>") +
           statementXml(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("LGF05"),
                        QStringLiteral("a1.htm")) +
           statementXml(QStringLiteral("A2"), QStringLiteral("0"), QStringLiteral("LGS01"),
                        QStringLiteral("a2.htm")) +
           statementXml(QStringLiteral("B1"), QStringLiteral("2"), QStringLiteral("LGF01"),
                        QStringLiteral("b1.htm")) +
           QStringLiteral("</d>");
}

class PickerLoad : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        // The catalogue has to be in place before a test opens the picker, because the lists are
        // filled during its load.
        useCatalogue(Categories, descriptions());
    }
};

TEST_F(PickerLoad, RunsItsStepsInOrderWithTheClicksNestedInside)
{
    // The numbers are the text counts of seven blocks, whose ids start at 2001, 2101, 2201 and so
    // on. A first count of 10 thus gives 2001 to 2010, and a sixth count of 2 gives 2501 and 2502.
    // Each text is "t" followed by its id.
    StandInResources resources(numberedTexts({10, 0, 4, 0, 1, 2, 0}));
    QStringList trace;
    auto previous = picker::setLoadTraceObserver([&](const QString& step, bool begin) {
        // Events logged since the last callback are added before the new marker and then cleared.
        // An event therefore stands between the markers of the step in which it happened, as
        // clsResource does inside LoadSharedSettings.
        trace << resources.log->events;
        resources.log->events.clear();
        // An end is written as the step's name with a slash in front, so the flat list still shows
        // which steps are nested.
        trace << (begin ? step : QStringLiteral("/") + step);
    });
    openWorksheetMode();
    // The observer refers to this test's local variables, so it has to be taken out before they go
    // out of scope.
    picker::setLoadTraceObserver(previous);
    // The text loading creates one component per range: how many is not the point here.
    trace.erase(std::unique(trace.begin(), trace.end(),
                            [](const QString& a, const QString& b) {
                                // Only neighbouring repeats of this one event are merged. Any
                                // other step that ran twice in a row would stay in the list and
                                // fail the comparison.
                                return a == b && a == QLatin1String("clsVqResource");
                            }),
                trace.end());

    // The nesting shows how one selection drives the rest: selecting a category runs its click,
    // which fills the statement list, whose first selection runs the statement click, which fills
    // the record. The list is then filled a second time without a category click. LGF01 to LGF06
    // get their fonts inside ApplyCaptions, after the text table has been loaded.
    const QStringList expected = {"VersionSuffix",
                                  "/VersionSuffix",
                                  "DialogPosition",
                                  "/DialogPosition",
                                  "ExcelLink",
                                  "/ExcelLink",
                                  "Fonts",
                                  "Set_Font:frmPasteLogicFnc",
                                  "/Fonts",
                                  "LoadSharedSettings",
                                  "clsResource",
                                  "/LoadSharedSettings",
                                  "LoadTextTable",
                                  "clsVqResource",
                                  "/LoadTextTable",
                                  "ApplyCaptions",
                                  "Set_Font:LGF01",
                                  "Set_Font:LGF02",
                                  "Set_Font:LGF03",
                                  "Set_Font:LGF04",
                                  "Set_Font:LGF05",
                                  "Set_Font:LGF06",
                                  "/ApplyCaptions",
                                  "PickerCaptions",
                                  "/PickerCaptions",
                                  "AttachToExcel",
                                  "/AttachToExcel",
                                  "CategoryList",
                                  "/CategoryList",
                                  "SelectFirstCategory",
                                  "funcCategory_Click",
                                  "FillStatementList",
                                  "funcSubCategory_Click",
                                  "FillStatementRecord",
                                  "/FillStatementRecord",
                                  "/funcSubCategory_Click",
                                  "/FillStatementList",
                                  "/funcCategory_Click",
                                  "/SelectFirstCategory",
                                  "FillStatementListAgain",
                                  "FillStatementList",
                                  "funcSubCategory_Click",
                                  "FillStatementRecord",
                                  "/FillStatementRecord",
                                  "/funcSubCategory_Click",
                                  "/FillStatementList",
                                  "/FillStatementListAgain",
                                  "UdfTabLoad",
                                  "/UdfTabLoad"};
    EXPECT_EQ(trace, expected);
}

TEST_F(PickerLoad, SelectingByCodeRunsEachClickExactlyOnce)
{
    int categoryClicks = 0;
    int statementClicks = 0;
    openWorksheetMode();
    // The observer is set after the load, so the clicks of the load itself are not counted.
    auto previous = picker::setLoadTraceObserver([&](const QString& step, bool begin) {
        // Only the beginning of a step counts. Its end is reported too and would double the
        // number.
        categoryClicks += begin && step == QLatin1String("funcCategory_Click");
        statementClicks += begin && step == QLatin1String("funcSubCategory_Click");
    });
    auto& p = *picker();
    // Moving to Beta is one category click, and the refilled list then selects its first
    // statement, which is one statement click.
    p.funcCategory()->setCurrentRow(1);
    EXPECT_EQ(categoryClicks, 1);
    EXPECT_EQ(statementClicks, 1);
    // Filling the list for the first category again selects a statement but leaves the category
    // selection alone, so only the second counter moves. It also brings back Alpha's two
    // statements, without which row 1 would not exist in the next step.
    p.FillStatementList(QStringLiteral("0"));
    EXPECT_EQ(categoryClicks, 1);
    EXPECT_EQ(statementClicks, 2);
    p.funcSubCategory()->setCurrentRow(1);
    EXPECT_EQ(statementClicks, 3);
    picker::setLoadTraceObserver(previous);
}

TEST_F(PickerLoad, EndsWithFirstEntriesSelectedAndTheUdfTabInFront)
{
    auto& p = openWorksheetMode();
    EXPECT_TRUE(p.isVisible());
    ASSERT_EQ(p.funcCategory()->count(), 3);
    EXPECT_EQ(p.funcCategory()->item(2)->text(), QStringLiteral("Gamma"));
    EXPECT_EQ(p.funcCategory()->currentRow(), 0);
    ASSERT_EQ(p.funcSubCategory()->count(), 2);
    EXPECT_EQ(p.funcSubCategory()->item(1)->text(), QStringLiteral("A2"));
    EXPECT_EQ(p.funcSubCategory()->currentRow(), 0);
    EXPECT_TRUE(p.recordReady());
    // The help address belongs to A1, which shows that the initial selection has gone all the way
    // through to the description view.
    EXPECT_EQ(p.lbdetail()->requestedAddress(),
              QStringLiteral("http://127.0.0.1:9/norvo/help/admin/a1.htm"));
    EXPECT_EQ(p.SSTab1()->currentIndex(), 1);
    // A1 needs an input page, so the picker offers Next and keeps its own paste button disabled.
    EXPECT_TRUE(p.cmdNext()->isEnabled());
    EXPECT_FALSE(p.cmdOk()->isEnabled());
    EXPECT_FALSE(p.cmdBack()->isEnabled());
    const auto& state = session();
    EXPECT_EQ(state.versionSuffix, QStringLiteral("50"));
    EXPECT_EQ(state.dialogTop, 0);
    EXPECT_EQ(state.dialogLeft, 7590);
    // Row 1, column 0 of the record holds the name of the selected statement.
    EXPECT_EQ(state.statementRecord.cell(1, 0), QStringLiteral("A1"));
}

TEST_F(PickerLoad, LoadsEveryPageHiddenAndLinksEveryFormToTheWorkbookEvents)
{
    openWorksheetMode();
    EXPECT_NE(ui::loadedForm<pages::LGF01>(session()), nullptr);
    EXPECT_NE(ui::loadedForm<pages::LGF02>(session()), nullptr);
    EXPECT_NE(ui::loadedForm<pages::LGF03>(session()), nullptr);
    EXPECT_NE(ui::loadedForm<pages::LGF04>(session()), nullptr);
    EXPECT_NE(ui::loadedForm<pages::LGF05>(session()), nullptr);
    ASSERT_NE(ui::loadedForm<pages::LGF06>(session()), nullptr);
    EXPECT_FALSE(ui::loadedForm<pages::LGF06>(session())->isVisible());
    EXPECT_EQ(visibleTopLevelNames(), QStringList{QStringLiteral("frmPasteLogicFnc")});
    // Seven subscribers are the six pages and the picker itself.
    EXPECT_EQ(app->workbookEvents().subscriberCount(), 7);
}

TEST_F(PickerLoad, IsSizedByTheCaptionPassWithCommand1OutOfSight)
{
    auto& p = openWorksheetMode();
    // The design size includes the window frame, while width() and height() in Qt leave it out, so
    // the frame is subtracted before the conversion to pixels.
    EXPECT_EQ(p.width(), ui::twipsToPixelsX(9390 - ui::FrameWidthTwips));
    // The design grows by the search row above the tab control.
    EXPECT_EQ(p.height(), ui::twipsToPixelsY(5820 + picker::SearchRowTwips - ui::FrameHeightTwips));
    // Command1 still exists but starts at or below the lower edge of the window, where it cannot
    // be seen.
    EXPECT_GE(p.Command1()->y(), p.height());
    EXPECT_FALSE(p.SSTab1()->geometry().intersects(p.Command1()->geometry()));
}

TEST_F(PickerLoad, TakesItsCaptionsFromTheTextTable)
{
    StandInResources resources(numberedTexts({10, 0, 4, 0, 1, 2, 0}));
    auto& p = openWorksheetMode();
    EXPECT_EQ(p.windowTitle(), QStringLiteral("t2000"));
    EXPECT_EQ(p.SSTab1()->tabText(0), QStringLiteral("t2501"));
    EXPECT_EQ(p.SSTab1()->tabText(1), QStringLiteral("t2502"));
    // Controls without an accessor in this test are looked up by their object names.
    EXPECT_EQ(ui::caption(ui::control(&p, QStringLiteral("Label1"))), QStringLiteral("t2202"));
    // The picker and the pages take different texts for the same button: 2006 here and 2007 on
    // LGF02. LGF06 likewise differs from LGF05 in its cmdMore, with 2010 against 2003.
    EXPECT_EQ(p.cmdOk()->text(), QStringLiteral("t2006"));
    EXPECT_EQ(ui::caption(ui::control(&p, QStringLiteral("cmdMoreLgl"))), QStringLiteral("t2010"));
    auto* lgf02 = ui::loadedForm<pages::LGF02>(session());
    EXPECT_EQ(lgf02->txtEqu()->text(), QStringLiteral("t2201"));
    EXPECT_EQ(ui::caption(lgf02->descriptionLabel()), QStringLiteral("t2203"));
    EXPECT_EQ(lgf02->cmdOk()->text(), QStringLiteral("t2007"));
    EXPECT_EQ(lgf02->cmdSample()->text(), QStringLiteral("t2008"));
    EXPECT_EQ(ui::loadedForm<pages::LGF06>(session())->cmdMore()->text(), QStringLiteral("t2010"));
    EXPECT_EQ(ui::loadedForm<pages::LGF05>(session())->cmdMore()->text(), QStringLiteral("t2003"));
    EXPECT_EQ(session().messageTitlePrefix, QStringLiteral("Norvo"));
}

TEST_F(PickerLoad, CaptionsWithMissingIdsAreEmpty)
{
    // Block 1 holds nine texts: 2010 is missing.
    StandInResources resources(numberedTexts({9, 0, 4, 0, 1, 2, 0}));
    auto& p = openWorksheetMode();
    EXPECT_EQ(ui::caption(ui::control(&p, QStringLiteral("cmdMoreLgl"))), QString());
    EXPECT_EQ(ui::loadedForm<pages::LGF06>(session())->cmdMore()->text(), QString());
    // A missing id empties only the captions that use it. Text 2003 lies within the nine loaded
    // ones and is still shown.
    EXPECT_EQ(p.cmdMore()->text(), QStringLiteral("t2003"));
}

TEST_F(PickerLoad, AllCountsZeroLeaveOnlyTheWindowCaption)
{
    // Text 2000 is outside the counted blocks, so the window caption is there even when each block
    // is empty, on the pages as well as on the picker.
    StandInResources resources(numberedTexts({0, 0, 0, 0, 0, 0, 0}));
    auto& p = openWorksheetMode();
    EXPECT_EQ(p.windowTitle(), QStringLiteral("t2000"));
    EXPECT_EQ(p.SSTab1()->tabText(0), QString());
    EXPECT_EQ(p.cmdCancel()->text(), QString());
    auto* lgf04 = ui::loadedForm<pages::LGF04>(session());
    EXPECT_EQ(lgf04->windowTitle(), QStringLiteral("t2000"));
    EXPECT_EQ(lgf04->txtEqu()->text(), QString());
    EXPECT_EQ(lgf04->cmdOk()->text(), QString());
}

TEST_F(PickerLoad, WithoutATextComponentEveryCaptionIsEmpty)
{
    // The factory hands out a null component, so not even text 2000 can be read. The id must be
    // built with the suffix "50" that the load puts into the session, or the override would not be
    // met.
    host::ScopedComponentOverride none(host::vqResourceProgId(QStringLiteral("50")),
                                       [] { return std::shared_ptr<host::Component>(); });
    auto& p = openWorksheetMode();
    EXPECT_EQ(p.windowTitle(), QString());
    EXPECT_EQ(p.cmdNext()->text(), QString());
}

TEST_F(PickerLoad, TurnsScreenUpdatingOnAndIsOwnedByTheHostWindowUntilUnload)
{
    QWindow hostWindow;
    // Creates the native window up front, so that the picker finds a real window to take as its
    // owner.
    hostWindow.create();
    app->setMainWindow(&hostWindow);
    // Switched off beforehand, so that finding it on afterwards can only be the work of the load.
    app->setScreenUpdating(false);
    auto& p = openWorksheetMode();
    EXPECT_TRUE(app->screenUpdating());
    ASSERT_NE(p.windowHandle(), nullptr);
    EXPECT_EQ(p.windowHandle()->transientParent(), &hostWindow);
    EXPECT_EQ(p.previousOwnerWindow(), nullptr);
    // Cancel unloads the picker, so its window is held through a QPointer, which turns null if the
    // window is destroyed. The assertion after the click relies on that.
    QPointer<QWindow> pickerWindow = p.windowHandle();
    p.cmdCancel()->click();
    // Unloaded, not yet destroyed: the previous owner (none) is back.
    ASSERT_FALSE(pickerWindow.isNull());
    EXPECT_EQ(pickerWindow->transientParent(), nullptr);
    // Unloading gives back the previous owner but does not restore the earlier screen updating
    // state, which stays on.
    EXPECT_TRUE(app->screenUpdating());
}

TEST_F(PickerLoad, WithoutAHostWindowThePickerHasNoOwner)
{
    auto& p = openWorksheetMode();
    EXPECT_EQ(p.windowHandle()->transientParent(), nullptr);
}

TEST_F(PickerLoad, ASecondEditFuncWizShowsTheSameDialogUnchanged)
{
    auto& p = openWorksheetMode();
    // The selection is moved off the first row, where a new load would put it. Row 1 still being
    // selected at the end proves that the lists were not loaded again.
    p.funcCategory()->setCurrentRow(1);
    p.hide();
    auto book2 = app->newWorkbook({QStringLiteral("Other")});
    wizard.EditFuncWiz(book2, QStringLiteral("whatever"));
    EXPECT_EQ(picker(), &p);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.funcCategory()->currentRow(), 1);
    // Although the dialog is the same, later pastes concern the new workbook, so the session must
    // have switched to it.
    EXPECT_EQ(session().activeBook, book2);
}

} // namespace
} // namespace nlw::testing
