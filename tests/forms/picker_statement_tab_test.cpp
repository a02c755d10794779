// The picker's statement tab and its closing rules: the buttons that follow a statement's
// kind, a statement missing from the description file, Cancel, Escape, the close box, the
// Activate rule, help, and a workbook closing.
#include "dialogs_fixture.h"

#include "host/HelpLauncher.h"
#include "ui/BrowserView.h"

namespace nlw::testing {
namespace {

// The tests pick statements by row in "Pages": P1 is row 0, MISSING 1, D1 2, D2 3 and LOWER 4, so
// a change of order changes what they select. MISSING is listed here but has no entry in
// descriptions(), which makes selecting it a failed lookup.
const QString Categories = QStringLiteral(
    "<c><cat name=\"Pages\"><s>P1</s><s>MISSING</s><s>D1</s><s>D2</s><s>LOWER</s></cat>"
    "<cat name=\"Direct\"><s>D1</s><s>MISSING</s></cat></c>");

// The blanks in " LGS01 " and " p1anchor " and the lower case of "lgf05" are deliberate: the tests
// of buttons, dispatch and help rest on them.
QString descriptions()
{
    return QStringLiteral("<d>") +
           statementXml(QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("LGF05"),
                        QStringLiteral("p1.htm"), QString(), {}, QStringLiteral(" p1anchor ")) +
           statementXml(QStringLiteral("D1"), QStringLiteral("0"), QStringLiteral("LGS01"),
                        QStringLiteral("d1.htm")) +
           statementXml(QStringLiteral("D2"), QStringLiteral("0"), QStringLiteral(" LGS01 "),
                        QStringLiteral("d2.htm"), QStringLiteral("D2 sample")) +
           statementXml(QStringLiteral("LOWER"), QStringLiteral("1"), QStringLiteral("lgf05"),
                        QStringLiteral("lower.htm")) +
           QStringLiteral("</d>");
}

class PickerStatementTab : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        useCatalogue(Categories, descriptions());
    }
    // Sets the row in code instead of clicking, so it also works while the UDF tab is in front and
    // this list is hidden.
    static void selectStatement(picker::frmPasteLogicFnc& p, int row)
    {
        p.funcSubCategory()->setCurrentRow(row);
    }
};

// The order D1, P1, D2 makes each later selection flip both buttons, so a state left over from the
// row before would fail.
TEST_F(PickerStatementTab, ButtonsFollowTheStatementKindTrimmed)
{
    auto& p = openWorksheetMode();
    selectStatement(p, 2); // D1, LGS01
    EXPECT_FALSE(p.cmdNext()->isEnabled());
    EXPECT_TRUE(p.cmdOk()->isEnabled());
    selectStatement(p, 0); // P1, LGF05
    EXPECT_TRUE(p.cmdNext()->isEnabled());
    EXPECT_FALSE(p.cmdOk()->isEnabled());
    selectStatement(p, 3); // " LGS01 " counts as LGS01 for the buttons
    EXPECT_TRUE(p.cmdOk()->isEnabled());
    EXPECT_FALSE(p.cmdNext()->isEnabled());
}

// Acting on a statement needs an exact kind, while enabling the buttons does not. For " LGS01 "
// the proof is a cell left empty; for "lgf05" it is that the picker is still the only visible
// window.
TEST_F(PickerStatementTab, UntrimmedOrLowerCaseKindsDispatchNothing)
{
    auto& p = openWorksheetMode();
    selectStatement(p, 3); // " LGS01 ": Paste enabled, but the dispatch compares untrimmed
    p.cmdOk()->click();
    EXPECT_EQ(cell(1, 1), QString());
    selectStatement(p, 4); // "lgf05"
    p.cmdNext()->click();
    EXPECT_EQ(visibleTopLevelNames(), QStringList{QStringLiteral("frmPasteLogicFnc")});
}

TEST_F(PickerStatementTab, AStatementMissingFromTheDescriptionsKeepsThePreviousState)
{
    auto& p = openWorksheetMode();
    // D1 comes first so that there is an address, a record and a button state for the failed
    // lookup to keep.
    selectStatement(p, 2); // D1 (LGS01)
    const QString shown = p.lbdetail()->requestedAddress();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/norvo/help/admin/d1.htm")));
    selectStatement(p, 1); // MISSING
    // Only recordReady() tells that the lookup failed: the session's record still holds D1, so its
    // contents cannot show it.
    EXPECT_FALSE(p.recordReady());
    EXPECT_EQ(p.lbdetail()->requestedAddress(), shown);
    EXPECT_EQ(session().statementRecord.cell(1, 0), QStringLiteral("D1"));
    // The buttons follow D1's kind; Paste and Next do nothing without a record.
    EXPECT_TRUE(p.cmdOk()->isEnabled());
    // Paste is enabled here, so the click reaches its handler, which has to stop by itself.
    p.cmdOk()->click();
    p.cmdNext()->click();
    EXPECT_EQ(cell(1, 1), QString());
    EXPECT_EQ(visibleTopLevelNames(), QStringList{QStringLiteral("frmPasteLogicFnc")});
}

TEST_F(PickerStatementTab, DoubleClickOpensThePageEvenWithPasteDisabled)
{
    auto& p = openWorksheetMode();
    // The picker opens on the UDF tab; real mouse events need the statement list on screen.
    p.SSTab1()->setCurrentIndex(0);
    selectStatement(p, 0);
    ASSERT_FALSE(p.cmdOk()->isEnabled());
    QListWidget* list = p.funcSubCategory();
    // The item has a usable rectangle only once the list is shown and laid out, so wait up to two
    // seconds for both.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->isVisible() && list->visualItemRect(list->item(0)).isValid(); }, 2000));
    const QRect item = list->visualItemRect(list->item(0));
    // A double click is a press and release, then a second press that is the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    // Item rectangles are in viewport coordinates, so the events go to the viewport and not to the
    // list itself.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(visibleTopLevelNames(), QStringList{QStringLiteral("LGF05")});
    // The picker is hidden, not unloaded, so p may still be read here.
    EXPECT_FALSE(p.isVisible());
}

TEST_F(PickerStatementTab, CancelClearsTheResultAndUnloads)
{
    session().returnText = QStringLiteral("old");
    session().resultReady = true;
    auto& p = openWorksheetMode();
    p.cmdCancel()->click();
    // Cancel unloads the form, so from here on the checks go through picker(), the wizard and the
    // session and no longer through p.
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(wizard.strReturn(), QString());
    EXPECT_FALSE(session().resultReady);
}

TEST_F(PickerStatementTab, EscapeActsAsCancel)
{
    auto& p = openWorksheetMode();
    // Set after the load, so that only Escape can have cleared it.
    session().returnText = QStringLiteral("old");
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(wizard.strReturn(), QString());
}

// Unlike Cancel and Escape, the close box unloads the picker but leaves the caller's earlier
// return text in place.
TEST_F(PickerStatementTab, TheCloseBoxChangesNeitherReturnTextNorResultReady)
{
    auto& p = openWorksheetMode();
    session().returnText = QStringLiteral("kept");
    p.close();
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(wizard.strReturn(), QStringLiteral("kept"));
    // The next load starts afresh with the UDF tab in front.
    auto& again = openWorksheetMode();
    EXPECT_NE(&again, nullptr);
    EXPECT_EQ(again.SSTab1()->currentIndex(), 1);
}

// The same event is sent twice and only resultReady differs: the first leaves the picker loaded,
// the second unloads it. sendEvent delivers at once, so each check sees the outcome without
// waiting.
TEST_F(PickerStatementTab, ActivationWithAResultReadyUnloadsThePicker)
{
    auto& p = openWorksheetMode();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&p, &activate);
    EXPECT_EQ(picker(), &p);
    session().resultReady = true;
    QApplication::sendEvent(&p, &activate);
    EXPECT_EQ(picker(), nullptr);
}

TEST_F(PickerStatementTab, AModalCallEndsWithCancel)
{
    session().returnText = QStringLiteral("old");
    ModalDriver driver;
    // Registered before the call, because EditFuncforModule blocks until the picker is gone and
    // nothing after it could press Cancel.
    driver.when(QStringLiteral("frmPasteLogicFnc"), [](QWidget* w) {
        static_cast<picker::frmPasteLogicFnc*>(w)->cmdCancel()->click();
    });
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(wizard.strReturn(), QString());
    EXPECT_EQ(picker(), nullptr);
}

// Counterpart of the Cancel case: the blocked call returns as well, but "old" survives.
TEST_F(PickerStatementTab, AModalCallEndsWithTheCloseBox)
{
    session().returnText = QStringLiteral("old");
    ModalDriver driver;
    driver.when(QStringLiteral("frmPasteLogicFnc"), [](QWidget* w) { w->close(); });
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(wizard.strReturn(), QStringLiteral("old"));
}

struct OtherModuleCase {
    AutomationBool value;
    bool closesWithWorkbook;
};

class PickerWorkbookClose : public PickerStatementTab,
                            public ::testing::WithParamInterface<OtherModuleCase> {};

// The picker and the LGF03 page share one fate: with -1 both are still loaded after the workbook
// closes, with the other values both are gone.
TEST_P(PickerWorkbookClose, ClosesThePickerUnlessOtherModuleIsMinusOne)
{
    openWorksheetMode(GetParam().value);
    auto other = app->newWorkbook({QStringLiteral("S")}, QStringLiteral("Other"));
    EXPECT_TRUE(app->closeWorkbook(other)); // any workbook; the closing is not cancelled
    EXPECT_EQ(picker() == nullptr, GetParam().closesWithWorkbook);
    EXPECT_EQ(ui::loadedForm<pages::LGF03>(session()) == nullptr, GetParam().closesWithWorkbook);
}

// Only exactly -1 keeps the picker open. 1, -2 and 32767 are non-zero yet behave like false, so a
// plain test for non-zero would break the rule.
INSTANTIATE_TEST_SUITE_P(Values, PickerWorkbookClose,
                         ::testing::Values(OtherModuleCase{AutomationTrue, false},
                                           OtherModuleCase{AutomationFalse, true},
                                           OtherModuleCase{1, true}, OtherModuleCase{-2, true},
                                           OtherModuleCase{32767, true}));

using PickerHelp = RecordsOpenedUrls<PickerStatementTab>;

// No statement is selected here: the load itself leaves the first row, P1, current, and its "
// p1anchor " ends up as "#p1anchor".
TEST_F(PickerHelp, OnTheStatementTabOpensTheTrimmedLongDescAnchor)
{
    auto& p = openWorksheetMode();
    p.SSTab1()->setCurrentIndex(0);
    p.cmdMore()->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(),
              QStringLiteral("http://127.0.0.1:9/norvo/help/admin/HelpStart.htm#p1anchor"));
}

// The server address is joined to the path as it stands, so its trailing slash gives "9//norvo".
// The empty entry plus ".HTM" gives the anchor "#.HTM".
TEST_F(PickerHelp, OnTheUdfTabWithAnEmptyFunctionListTheAnchorIsTheEmptyEntrysPage)
{
    // No server answers: the function list holds one empty entry, whose page name is ".HTM".
    wizard.SetWebServer(QStringLiteral("http://127.0.0.1:9/"));
    auto& p = openWorksheetMode();
    static_cast<QPushButton*>(ui::control(&p, QStringLiteral("cmdMoreLgl")))->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(),
              QStringLiteral("http://127.0.0.1:9//norvo/help/admin/HelpStart.htm#.HTM"));
}

// The page was opened from the statement tab, so its Help gives P1's anchor just as the picker's
// own button does, and the page stays open.
TEST_F(PickerHelp, FromAPageTheTabThePageCameFromDecides)
{
    auto& p = openWorksheetMode();
    p.SSTab1()->setCurrentIndex(0);
    p.cmdNext()->click();
    auto* page = ui::loadedForm<pages::LGF05>(session());
    ASSERT_TRUE(page && page->isVisible());
    page->cmdMore()->click();
    EXPECT_TRUE(page->isVisible());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("HelpStart.htm#p1anchor")));
}

// A page stays loaded while the picker shows again (a host calling again, say); opening it a
// second time must not link it to the picker twice, or Help would open two browsers.
TEST_F(PickerHelp, APageOpenedTwiceOpensItsHelpOnceAndGoesBackOnce)
{
    auto& p = openWorksheetMode();
    p.SSTab1()->setCurrentIndex(0);
    QTest::mouseClick(p.cmdNext(), Qt::LeftButton);
    auto* page = ui::loadedForm<pages::LGF05>(session());
    ASSERT_TRUE(page && page->isVisible());
    p.show();
    QTest::mouseClick(p.cmdNext(), Qt::LeftButton);
    // The same page object is reused, so links made at the first opening are still there when Next
    // opens it again.
    ASSERT_EQ(ui::loadedForm<pages::LGF05>(session()), page);
    EXPECT_FALSE(p.isVisible());
    QTest::mouseClick(page->cmdMore(), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1);
    // Moves the page away from where it opened, so that equal positions after Back show the picker
    // took over the page's place.
    page->move(page->pos() + QPoint(30, 20));
    QTest::mouseClick(page->cmdBack(), Qt::LeftButton);
    QTRY_VERIFY(p.isVisible());
    EXPECT_EQ(p.pos(), page->pos());
    // Back also unloads the page; the wait runs the event loop, so the unloading may finish after
    // the click returns.
    QTRY_VERIFY(!ui::isLoaded<pages::LGF05>(session()));
}

} // namespace
} // namespace nlw::testing

namespace nlw::testing {
namespace {

// Sound behaviour: a modal call with bOtherModule clear opens pages modeless and hides the
// picker, which ends the picker's modal loop; the call still returns only when it unloads.
TEST_F(PickerStatementTab, AModalCallInWorksheetModeReturnsOnlyWhenThePickerUnloads)
{
    ModalDriver driver;
    driver.when(QStringLiteral("frmPasteLogicFnc"),
                [](QWidget* w) { static_cast<picker::frmPasteLogicFnc*>(w)->cmdNext()->click(); });
    // Counts the stages: 0 waits for the page and presses Back, 1 waits for the picker to return
    // and presses Cancel, 2 is done.
    int step = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* page = ui::loadedForm<pages::LGF05>(session());
        if (step == 0 && page && page->isVisible()) {
            // Advanced before the click, so that a timer tick arriving while the click is handled
            // cannot press the button twice.
            step = 1;
            page->cmdBack()->click();
        } else if (step == 1 && picker() && picker()->isVisible()) {
            step = 2;
            picker()->cmdCancel()->click();
        }
    });
    poll.start();
    QElapsedTimer bound;
    bound.start();
    // If the call hangs, unloading all forms after ten seconds lets it return, and the checks on
    // step or elapsed time then fail. With poll as context, the shot is dropped when the test
    // ends.
    QTimer::singleShot(10000, &poll, [this] { forms().unloadAll(); });
    wizard.bOtherModule(AutomationFalse);
    wizard.EditFuncforModule();
    // Had the call returned when Next hid the picker, step would still be below 2.
    EXPECT_EQ(step, 2);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_LT(bound.elapsed(), 10000);
}

} // namespace
} // namespace nlw::testing
