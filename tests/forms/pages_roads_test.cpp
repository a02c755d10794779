// The two roads of every statement kind, with the shipped catalogue: in worksheet mode the
// statement lands in the sheet and the page stays open for more pastes; in module mode the
// text comes back through strReturn and the chain of dialogs closes.
#include "dialogs_fixture.h"

#include "ui/BrowserView.h"
#include "ui/Twips.h"

namespace nlw::testing {
namespace {

using Fill = void (*)(QWidget* page);

// Looks up an input by its object name, which lets the fill functions work on a plain QWidget. A
// missing box is reported with its name, and null is returned.
QLineEdit* box(QWidget* page, const char* name)
{
    auto* found = page->findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// One statement that needs an input page. The page name serves three purposes: it finds the
// visible window, matches the dialog in the modal driver and names the test. The fill function
// enters the input from which the expected text must result, the same in both modes.
struct PageRoad {
    const char* page;
    const char* category;
    const char* statement;
    Fill fill;
    const char* expected;
};

// GoogleTest uses this operator to print the parameter of a failing case. Without it the struct
// would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const PageRoad& road)
{
    return os << road.page;
}

// The inputs carry edge cases along with the plain road: " LEAF " and "REVENUE " must lose their
// outer blanks, while the blanks inside "COUNT(Entity) = 0" must survive. The fill functions
// capture nothing, which is what allows them to be stored as plain function pointers.
const PageRoad PageRoadCases[] = {
    {"LGF01", "Focus", "FOCUS.LEVEL",
     [](QWidget* p) { p->findChild<QComboBox*>("cmbValue")->setEditText(" LEAF "); },
     "FOCUS.LEVEL=LEAF"},
    {"LGF02", "Focus", "FOCUS",
     [](QWidget* p) {
         box(p, "dimName_0")->setText("Entity");
         box(p, "memSet_0")->setText("E100");
         // This dimension has no member and row 2 stays blank, so only rows 0 and 3 reach the
         // expected text, joined as if they were neighbours.
         box(p, "dimName_1")->setText("Account");
         box(p, "dimName_3")->setText(" Time ");
         box(p, "memSet_3")->setText("2025.01");
     },
     "FOCUS Entity=E100, Time=2025.01"},
    {"LGF03", "Steps", "STEP.SKIPWHEN",
     [](QWidget* p) { box(p, "dimName")->setText("COUNT(Entity) = 0"); },
     "STEP.SKIPWHEN=COUNT(Entity) = 0"},
    {"LGF04", "Focus", "FOCUS.ADD",
     [](QWidget* p) {
         box(p, "dimName")->setText("Account");
         box(p, "memSet")->setText("REVENUE ");
     },
     "FOCUS.ADD Account=REVENUE"},
    {"LGF05", "Focus", "FOCUS.KEEP", [](QWidget* p) { box(p, "txtLGF05Val")->setText("Q1"); },
     "FOCUS.KEEP Q1"},
};

// Finds the page on screen by its object name. The visibility test matters because the picker's
// load creates the pages hidden, so a match by name alone would not prove that a page was opened.
// The result is null when no such window is visible or when it is not a statement page.
pages::StatementPage* visiblePage(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String(name))
            return qobject_cast<pages::StatementPage*>(w);
    }
    return nullptr;
}

class PageRoads : public DialogsTest, public ::testing::WithParamInterface<PageRoad> {
protected:
    // Walks from a fresh picker to the page of the current case in worksheet mode. The result may
    // be null, so the tests assert on it before using the page.
    pages::StatementPage* openPage()
    {
        auto& p = openWorksheetMode();
        // A position set by hand, away from the one the load chooses, so that a page appearing at
        // (90, 45) can only have taken it from the picker.
        p.move(90, 45);
        EXPECT_TRUE(choose(p, QString::fromLatin1(GetParam().category),
                           QString::fromLatin1(GetParam().statement)));
        p.cmdNext()->click();
        return visiblePage(GetParam().page);
    }
};

TEST_P(PageRoads, WorksheetModePastesEveryTimeAndKeepsThePageOpen)
{
    pages::StatementPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // The picker is hidden but still loaded, which is what later lets Back show it again.
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_NE(picker(), nullptr);
    EXPECT_EQ(page->pos(), QPoint(90, 45)); // exactly at the picker's place
    EXPECT_EQ(page->frmSet()->title(), QString::fromLatin1(GetParam().statement));
    // Only the beginning of the address is compared, because the rest differs from statement to
    // statement.
    EXPECT_TRUE(page->lbdetail()->requestedAddress().startsWith(
        QStringLiteral("http://127.0.0.1:9/norvo/help/admin/stmt_")));
    GetParam().fill(page);
    page->cmdOk()->click();
    EXPECT_TRUE(page->isVisible());
    // Pressing the button again without new input must paste the same text into the next row. Row
    // 3 staying empty shows that each press writes one row and no more.
    page->cmdOk()->click();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(cell(1, 1), QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(cell(2, 1), QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(cell(3, 1), QString());
    // Worksheet mode leaves the return text empty, since the sheet is the only destination.
    EXPECT_EQ(wizard.strReturn(), QString());
}

TEST_P(PageRoads, ModuleModeReturnsTheTextAndClosesTheChain)
{
    // The steps have to be registered before the wizard starts: EditFuncforModule runs the dialogs
    // modally and comes back only when they are closed, so the test body cannot press anything in
    // between.
    ModalDriver driver;
    // A copy of the parameter, captured by value in the step below, so the step does not depend on
    // a reference to this function's locals.
    const PageRoad road = GetParam();
    // The page runs modally inside the picker's Next.
    driver
        .when(QStringLiteral("frmPasteLogicFnc"),
              chooseAndPress(QString::fromLatin1(road.category),
                             QString::fromLatin1(road.statement),
                             &picker::frmPasteLogicFnc::cmdNext))
        .when(QString::fromLatin1(road.page), [this, road](QWidget* page) {
            // One dialog at a time: the picker is hidden while its page runs.
            EXPECT_FALSE(picker()->isVisible());
            road.fill(page);
            static_cast<pages::StatementPage*>(page)->cmdOk()->click();
        });
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(wizard.strReturn(), QString::fromUtf8(road.expected));
    EXPECT_TRUE(session().resultReady);
    EXPECT_EQ(picker(), nullptr);
    // Closed dialogs may still await their deferred deletion, so it is run before the remaining
    // windows are listed.
    flushDeferredDeletes();
    EXPECT_TRUE(visibleTopLevelNames().isEmpty());
    // The counterpart of the worksheet check: in module mode nothing may land in the sheet.
    EXPECT_EQ(cell(1, 1), QString());
}

TEST_P(PageRoads, BackShowsThePickerWhereThePageWas)
{
    pages::StatementPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // The page is moved away from where the picker was, so the picker can only appear at (300,
    // 150) if Back hands over the page's current position.
    page->move(300, 150);
    page->cmdBack()->click();
    EXPECT_EQ(ui::loadedForm<pages::StatementPage>(session()), nullptr);
    ASSERT_NE(picker(), nullptr);
    EXPECT_TRUE(picker()->isVisible());
    EXPECT_EQ(picker()->pos(), QPoint(300, 150));
    // The session keeps the position in twips, narrowed to 16 bits. At 96 dots per inch a pixel is
    // 15 twips, so 300 and 150 pixels become 4500 and 2250.
    EXPECT_EQ(session().dialogLeft, ui::toTwips16(ui::pixelsToTwipsX(300)));
    EXPECT_EQ(session().dialogTop, ui::toTwips16(ui::pixelsToTwipsY(150)));
    EXPECT_EQ(visibleTopLevelNames(), QStringList{QStringLiteral("frmPasteLogicFnc")});
}

TEST_P(PageRoads, CancelUnloadsThePageAndLeavesThePickerHidden)
{
    pages::StatementPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // Stale results are planted first, since otherwise the test could not tell that Cancel clears
    // both the text and the flag from their having been empty all along.
    session().returnText = QStringLiteral("old");
    session().resultReady = true;
    // Escape sent to the page must act as its Cancel button.
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(wizard.strReturn(), QString());
    EXPECT_FALSE(session().resultReady);
    EXPECT_NE(picker(), nullptr);
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_TRUE(visibleTopLevelNames().isEmpty());
}

TEST_P(PageRoads, TheCloseBoxUnloadsThePageAndChangesNothingElse)
{
    pages::StatementPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // Unlike Cancel, closing the window must not touch the return text, so a planted value has to
    // come through unchanged.
    session().returnText = QStringLiteral("kept");
    page->close();
    EXPECT_EQ(wizard.strReturn(), QStringLiteral("kept"));
    EXPECT_TRUE(visibleTopLevelNames().isEmpty());
    EXPECT_NE(picker(), nullptr);
}

TEST_P(PageRoads, AWorkbookClosingClosesThePageAndThePicker)
{
    pages::StatementPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // The picker is hidden at this point and must go too. It is unloaded, not merely left
    // invisible, which the null check confirms.
    EXPECT_TRUE(app->closeWorkbook(book));
    EXPECT_EQ(picker(), nullptr);
    EXPECT_TRUE(visibleTopLevelNames().isEmpty());
}

TEST_P(PageRoads, AReopenedPageShowsNoneOfThePreviousInputs)
{
    pages::StatementPage* page = openPage();
    ASSERT_NE(page, nullptr);
    GetParam().fill(page);
    page->cmdBack()->click();
    // Destroys the page that Back unloaded before the next one opens, so the inputs read below
    // belong to the new page.
    flushDeferredDeletes();
    picker()->cmdNext()->click();
    page = visiblePage(GetParam().page);
    ASSERT_NE(page, nullptr);
    // The search goes through the children at every depth, so the editor inside LGF01's editable
    // combo box is covered too.
    for (QLineEdit* edit : page->frmSet()->findChildren<QLineEdit*>()) {
        const QString name = edit->objectName();
        // These boxes show fixed texts such as "=" and "Value : ", which a fresh page is meant to
        // have, so only real inputs are checked for emptiness.
        if (edit->isReadOnly() || name.startsWith(QLatin1String("txtEqu")) ||
            name.startsWith(QLatin1String("funcName")))
            continue;
        EXPECT_EQ(edit->text(), QString()) << name.toStdString();
    }
}

// The generator makes the page name the test's suffix. GoogleTest requires suffixes to be unique
// and free of punctuation, so a second case for the same page would need another source for its
// name.
INSTANTIATE_TEST_SUITE_P(Kinds, PageRoads, ::testing::ValuesIn(PageRoadCases),
                         [](const auto& info) { return std::string(info.param.page); });

struct DirectRoad {
    const char* name;
    const char* category;
    const char* statement;
    const char* firstCell; // worksheet mode: the first cell written (the layout decides where)
    const char* returned;  // module mode
};

// Without a sample the statement's own name is delivered. With one, module mode returns the
// sample's lines in a single string separated by slashes, while in worksheet mode the first cell
// holds only the first line.
const DirectRoad DirectRoadCases[] = {
    {"NoSample", "Focus", "FOCUS.RESET", "FOCUS.RESET", "FOCUS.RESET"},
    {"Sample", "Steps", "STEP.SKELETON", "STEP NewStep",
     "STEP NewStep/FOCUS.RESET/LOG.NOTE=NewStep started/STEP.END"},
};

class DirectRoads : public DialogsTest, public ::testing::WithParamInterface<DirectRoad> {};

TEST_P(DirectRoads, WorksheetModePastesFromThePickerAndKeepsItOpen)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(choose(p, QString::fromLatin1(GetParam().category),
                       QString::fromLatin1(GetParam().statement)));
    // For these statements the picker's own paste button is enabled, because no page is needed to
    // complete them.
    ASSERT_TRUE(p.cmdOk()->isEnabled());
    p.cmdOk()->click();
    QString first;
    // The scan stops at the first cell with text, so the test does not depend on the row where the
    // layout starts.
    for (int row = 1; row <= 40 && first.isEmpty(); ++row)
        first = cell(row, 1);
    EXPECT_EQ(first, QString::fromUtf8(GetParam().firstCell));
    EXPECT_TRUE(p.isVisible());
    // A second paste writes again, below the first.
    int filled = 0;
    // Each comparison adds 0 or 1, so this counts the filled cells of column 1. The 40 rows must
    // be enough for both pastes.
    for (int row = 1; row <= 40; ++row)
        filled += !cell(row, 1).isEmpty();
    p.cmdOk()->click();
    int filledAfter = 0;
    for (int row = 1; row <= 40; ++row)
        filledAfter += !cell(row, 1).isEmpty();
    // Exact doubling shows that the second paste neither overwrote the first nor lost a line: one
    // filled cell must become two, four must become eight.
    EXPECT_EQ(filledAfter, 2 * filled);
    EXPECT_EQ(wizard.strReturn(), QString());
}

TEST_P(DirectRoads, ModuleModeReturnsTheTextAndClosesThePicker)
{
    ModalDriver driver;
    const DirectRoad road = GetParam();
    // A single step is enough here, since the picker's paste button ends the dialog without a page
    // in between.
    driver.when(QStringLiteral("frmPasteLogicFnc"),
                chooseAndPress(QString::fromLatin1(road.category),
                               QString::fromLatin1(road.statement),
                               &picker::frmPasteLogicFnc::cmdOk));
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(wizard.strReturn(), QString::fromUtf8(road.returned));
    EXPECT_FALSE(session().resultReady); // the direct road leaves ResultReady alone
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(cell(1, 1), QString());
}

INSTANTIATE_TEST_SUITE_P(LGS01, DirectRoads, ::testing::ValuesIn(DirectRoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PageSample : public DialogsTest {};

TEST_F(PageSample, EmptyInputInWorksheetModePastesTheSampleAndGoesBack)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS.KEEP")));
    p.cmdNext()->click();
    auto* page = visiblePage("LGF05");
    ASSERT_NE(page, nullptr);
    // An input of blanks counts as empty. The sample is then pasted and the page gives way to the
    // picker, whereas a paste of real input leaves the page open.
    box(page, "txtLGF05Val")->setText("   ");
    page->cmdOk()->click();
    EXPECT_EQ(cell(1, 1), QStringLiteral("FOCUS.KEEP QuarterScope"));
    EXPECT_EQ(ui::loadedForm<pages::LGF05>(session()), nullptr);
    EXPECT_TRUE(p.isVisible());
}

TEST_F(PageSample, EmptyInputInModuleModeReturnsTheSample)
{
    ModalDriver driver;
    driver
        .when(QStringLiteral("frmPasteLogicFnc"),
              chooseAndPress(QStringLiteral("Focus"), QStringLiteral("FOCUS.ADD"),
                             &picker::frmPasteLogicFnc::cmdNext))
        .when(QStringLiteral("LGF04"),
              [](QWidget* page) { static_cast<pages::StatementPage*>(page)->cmdOk()->click(); });
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(wizard.strReturn(), QStringLiteral("FOCUS.ADD Account=REVENUE"));
    EXPECT_TRUE(session().resultReady);
    EXPECT_EQ(picker(), nullptr);
}

TEST_F(PageSample, ModuleModeCancelOnAPageReturnsToThePickerForAnotherPage)
{
    ModalDriver driver;
    driver
        .when(QStringLiteral("frmPasteLogicFnc"),
              chooseAndPress(QStringLiteral("Focus"), QStringLiteral("FOCUS.ADD"),
                             &picker::frmPasteLogicFnc::cmdNext))
        .when(QStringLiteral("LGF04"),
              [](QWidget* page) { static_cast<pages::StatementPage*>(page)->cmdCancel()->click(); })
        .when(QStringLiteral("frmPasteLogicFnc"),
              [this](QWidget* w) {
                  // This step runs when the picker comes up for the second time. By then the
                  // cancelled page must have left an empty return text, so nothing of FOCUS.ADD
                  // can reach the final result.
                  EXPECT_EQ(session().returnText, QString());
                  // chooseAndPress only builds an action, so it is called at once with the dialog
                  // that this step received.
                  chooseAndPress(QStringLiteral("Focus"), QStringLiteral("FOCUS.KEEP"),
                                 &picker::frmPasteLogicFnc::cmdNext)(w);
              })
        .when(QStringLiteral("LGF05"), [](QWidget* page) {
            box(page, "txtLGF05Val")->setText("Q2");
            static_cast<pages::StatementPage*>(page)->cmdOk()->click();
        });
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(wizard.strReturn(), QStringLiteral("FOCUS.KEEP Q2"));
    EXPECT_EQ(picker(), nullptr);
}

TEST_F(PageSample, TheValueListOffersTheOptionsWithAnEmptyField)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS.LEVEL")));
    p.cmdNext()->click();
    // The cast keeps a null pointer null, so the assertion after it still catches a page that did
    // not open.
    auto* page = static_cast<pages::LGF01*>(visiblePage("LGF01"));
    ASSERT_NE(page, nullptr);
    const auto& record = session().statementRecord;
    // The options lie in row 2 of the statement record from column 1 on, so item i of the list
    // corresponds to cell (2, i + 1): item 2 is cell (2, 3).
    ASSERT_EQ(page->cmbValue()->count(), 3);
    EXPECT_EQ(page->cmbValue()->itemText(0), record.cell(2, 1));
    EXPECT_EQ(page->cmbValue()->itemText(2), record.cell(2, 3));
    EXPECT_EQ(page->cmbValue()->currentText(), QString());
    EXPECT_EQ(page->funcName()->text(), QStringLiteral("Value : "));
}

} // namespace
} // namespace nlw::testing

namespace nlw::testing {
namespace {

class PageKeys : public DialogsTest {};

TEST_F(PageKeys, EnterInTheInputPressesPaste)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS.LEVEL")));
    p.cmdNext()->click();
    auto* page = static_cast<pages::LGF01*>(visiblePage("LGF01"));
    ASSERT_NE(page, nullptr);
    page->cmbValue()->setEditText(QStringLiteral("BASE"));
    // The key goes to the combo box's inner editor, where a user's typing would arrive.
    QTest::keyClick(page->cmbValue()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(cell(1, 1), QStringLiteral("FOCUS.LEVEL=BASE"));
    // By default an editable QComboBox appends typed text to its list on Return, so the count
    // would be 4 if that were left on.
    EXPECT_EQ(page->cmbValue()->count(), 3); // the typed value is not added to the list
}

// Sound behaviour: a paste the sheet refuses (here: a protected sheet) writes nothing, and the
// page stays as it was instead of the error escaping into the event loop.
TEST_F(PageKeys, APasteIntoAProtectedSheetLeavesThePageAsItWas)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS.KEEP")));
    p.cmdNext()->click();
    auto* page = visiblePage("LGF05");
    ASSERT_NE(page, nullptr);
    // The protection is set only after the page is open, so that the paste itself is what gets
    // refused.
    book->activeWorksheet()->setProtected(true);
    box(page, "txtLGF05Val")->setText(QStringLiteral("Q1"));
    page->cmdOk()->click();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(box(page, "txtLGF05Val")->text(), QStringLiteral("Q1"));
    book->activeWorksheet()->setProtected(false);
    EXPECT_EQ(cell(1, 1), QString());
    // The same input is pasted again once the sheet accepts it. It lands in the first cell, so the
    // refused attempt did not advance the place for the next paste.
    page->cmdOk()->click();
    EXPECT_EQ(cell(1, 1), QStringLiteral("FOCUS.KEEP Q1"));
}

} // namespace
} // namespace nlw::testing
