// The picker's search row, driven by keys and clicks as a user would: the search over all
// categories and over every logic file's functions, the recently used entries offered while
// the field is empty, and what an empty field leaves as it was.
#include "udf_fixture.h"

#include "host/RecentUse.h"
#include "picker/UdfTab.h"

#include <QLabel>
#include <QToolButton>

namespace nlw::testing {
namespace {

using Lines = std::vector<std::string>;

// Fixture for the picker's search row. A test opens the picker with openActive, picks a tab if it
// needs the statements, then types with find. The helpers send real key and mouse events instead
// of calling slots, so focus, shortcuts and selection are tested along with the results.
class Search : public UdfTest {
protected:
    void SetUp() override
    {
        UdfTest::SetUp();
        // Entries left on disk by an earlier test would change what an empty field offers and what
        // loadRecentUse returns. Tests that need entries write their own after this point.
        QFile::remove(host::recentUseFile());
    }
    picker::frmPasteLogicFnc& openActive()
    {
        auto& p = openWorksheetMode();
        p.activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks depend on this wait. It is an EXPECT because ASSERT needs a function
        // returning void.
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.isActiveWindow(); }, 2000));
        return p;
    }
    static void showStatementTab(picker::frmPasteLogicFnc& p)
    {
        // Index 0 holds the statements. Tests about functions skip this helper and work on the tab
        // the picker opens with.
        QTabBar* bar = p.SSTab1()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    }
    static void find(picker::frmPasteLogicFnc& p, const QString& words)
    {
        // Ctrl+F goes to the dialog, not to the field, so it is the shortcut that has to move the
        // focus. The words are typed into a field that is still empty in each test calling this.
        QTest::keyClick(&p, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), p.txtSearch());
        QTest::keyClicks(p.txtSearch(), words);
    }
    static void clickRow(QListWidget* list, int row)
    {
        // An item view takes its mouse events on the viewport, and visualItemRect answers in
        // viewport coordinates. The row must exist and be scrolled into view for its centre to be
        // hit.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
};

struct StatementQuery {
    const char* words;
    std::vector<const char*> first; // the first results, in order
};

// Case does not count: "focus.add" finds FOCUS.ADD, and "quarterscope" finds the sample text
// QuarterScope.
const StatementQuery StatementQueries[] = {
    // Names first: the whole name, then leading, then anywhere.
    {"focus.add", {"Focus \u203A FOCUS.ADD"}},
    {"LEVEL", {"Focus \u203A FOCUS.LEVEL", "Diagnostics \u203A LOG.LEVEL"}},
    // Every word must occur; "focus" in the name beats "add" in the name alone.
    {"focus add", {"Focus \u203A FOCUS.ADD"}},
    // The syntax (<condition>), in catalogue order.
    {"condition",
     {"Steps \u203A STEP.SKIPWHEN", "Branches \u203A BRANCH.IF", "Diagnostics \u203A CHECK"}},
    // The sample.
    {"quarterscope", {"Focus \u203A FOCUS.KEEP", "Focus \u203A FOCUS.RESTORE"}},
    // The category, across all of its statements.
    {"posting", {"Posting \u203A POST", "Posting \u203A POST.MULTI"}},
};

class StatementSearch : public Search, public ::testing::WithParamInterface<StatementQuery> {};

TEST_P(StatementSearch, ListsTheMatchesOfAllCategoriesBestFirst)
{
    auto& p = openActive();
    showStatementTab(p);
    find(p, QString::fromUtf8(GetParam().words));
    const QStringList shown = entries(p.funcSubCategory());
    // Checked before the loop, which indexes the list by the expected positions; a shorter list
    // would be read past its end.
    ASSERT_GE(shown.size(), static_cast<qsizetype>(GetParam().first.size()))
        << shown.join(u',').toStdString();
    for (size_t i = 0; i < GetParam().first.size(); ++i)
        EXPECT_EQ(shown[static_cast<qsizetype>(i)], QString::fromUtf8(GetParam().first[i]));
    // The best match is chosen as a click would choose it.
    EXPECT_EQ(p.funcSubCategory()->currentRow(), 0);
    // Typing alone has to fill the session's statement record, without a click or Enter. The
    // separator is part of the compared ending, so for "Focus › FOCUS.ADD" a record named just ADD
    // would not pass.
    EXPECT_TRUE(p.recordReady());
    EXPECT_TRUE(
        shown[0].endsWith(QStringLiteral(" \u203A ") + session().statementRecord.statementName()));
}

INSTANTIATE_TEST_SUITE_P(Queries, StatementSearch, ::testing::ValuesIn(StatementQueries));

TEST_F(Search, UpDownAndEnterChooseAndOpenAResultsPage)
{
    auto& p = openActive();
    showStatementTab(p);
    find(p, QStringLiteral("level"));
    // The arrow keys are sent to the search field, yet they move the row in the result list:
    // "level" gives FOCUS.LEVEL in row 0 and LOG.LEVEL in row 1, so one Down lands on LOG.LEVEL.
    QTest::keyClick(p.txtSearch(), Qt::Key_Down);
    EXPECT_EQ(p.funcSubCategory()->currentRow(), 1);
    EXPECT_EQ(session().statementRecord.statementName(), QStringLiteral("LOG.LEVEL"));
    // Compares the address asked for, not the page shown, so the test need not wait for a load.
    // The last part comes from the record, which proves that the description follows the arrow
    // keys.
    EXPECT_EQ(p.lbdetail()->requestedAddress(), session().serverUrl +
                                                    QStringLiteral("/norvo/help/admin/") +
                                                    session().statementRecord.descriptionPage());
    // The first Up goes from row 1 back to row 0; the second has nowhere to go and must not wrap
    // round to the last result.
    QTest::keyClick(p.txtSearch(), Qt::Key_Up);
    QTest::keyClick(p.txtSearch(), Qt::Key_Up); // stays on the first
    EXPECT_EQ(session().statementRecord.statementName(), QStringLiteral("FOCUS.LEVEL"));
    QTest::keyClick(p.txtSearch(), Qt::Key_Return);
    auto* page = ui::loadedForm<pages::LGF01>(session());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->frmSet()->title(), QStringLiteral("FOCUS.LEVEL"));
}

TEST_F(Search, EnterOnAStatementWithoutPagePastesIt)
{
    auto& p = openActive();
    showStatementTab(p);
    find(p, QStringLiteral("trace.off"));
    EXPECT_FALSE(p.cmdNext()->isEnabled());
    // Key_Enter is the keypad's key, Key_Return the one on the main block, and both have to work.
    // With Next disabled, Enter pastes directly: from row 1, five rows down is row 6.
    QTest::keyClick(p.txtSearch(), Qt::Key_Enter);
    // The spaced block of a statement without sample: its one piece five rows down.
    EXPECT_EQ(cell(6, 1), QStringLiteral("TRACE.OFF"));
}

TEST_F(Search, NoMatchLeavesNothingToOpenAndAnEmptyFieldGivesThePlainListBack)
{
    auto& p = openActive();
    showStatementTab(p);
    // Leaves a state that differs from the opening one, so that the end of the test can tell a
    // restored selection from a reset one.
    clickRow(p.funcCategory(), 1); // Steps
    const QStringList steps = entries(p.funcSubCategory());
    const int categories = p.funcCategory()->count();
    // Without this wait the description could still be empty because it had not loaded yet, and
    // the later check that the search cleared it would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.lbdetail()->toPlainText().isEmpty(); }, 5000));
    find(p, QStringLiteral("nosuchword"));
    // A line that says so and cannot be chosen; nothing of STEP is left in sight.
    ASSERT_EQ(p.funcSubCategory()->count(), 1);
    EXPECT_EQ(p.funcSubCategory()->item(0)->text(),
              QStringLiteral("No statement matches “nosuchword”."));
    // A click on the message line must not select it, and Return further down must not open a page
    // for it.
    clickRow(p.funcSubCategory(), 0);
    EXPECT_TRUE(p.funcSubCategory()->selectedItems().isEmpty());
    EXPECT_TRUE(p.funcCategory()->selectedItems().isEmpty());
    EXPECT_EQ(p.lbdetail()->toPlainText(), QString());
    EXPECT_FALSE(p.cmdNext()->isEnabled());
    EXPECT_FALSE(p.cmdOk()->isEnabled());
    QTest::keyClick(p.txtSearch(), Qt::Key_Return);
    EXPECT_EQ(visibleTopLevelNames(), QStringList{QStringLiteral("frmPasteLogicFnc")});

    QTest::keyClick(p.txtSearch(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(p.txtSearch(), Qt::Key_Backspace);
    EXPECT_EQ(entries(p.funcSubCategory()), steps);
    EXPECT_EQ(p.funcCategory()->count(), categories);
    EXPECT_EQ(p.funcCategory()->currentRow(), 1);
    // A QListWidget can keep a current row whose item is not selected, as after a cleared
    // selection, so the row number alone would not show that the highlight is back.
    EXPECT_TRUE(p.funcCategory()->currentItem()->isSelected());
    EXPECT_EQ(p.funcSubCategory()->currentRow(), 0);
    // The record has to return along with the lists, since Next and Paste work from the record and
    // not from the visible row.
    EXPECT_EQ(session().statementRecord.statementName(), QStringLiteral("STEP"));
    EXPECT_TRUE(p.cmdNext()->isEnabled());
}

TEST_F(Search, NoFunctionMatchSaysSoInTheUsersLanguageAndTheClearButtonGivesTheListsBack)
{
    // The language is taken while the picker opens, so the variable is set before openActive and
    // removed right after it, before a later test can inherit it. The picker keeps its German
    // texts from then on.
    qputenv("LC_ALL", "de_DE.UTF-8");
    startAdminServer();
    auto& p = openActive();
    qunsetenv("LC_ALL");
    const QStringList files = listEntries(p.funcCategoryLgl());
    const QStringList functions = listEntries(p.funcSubCategoryLgl());
    // With no functions listed at the start, the comparison after clearing would hold even if
    // nothing had been restored.
    ASSERT_FALSE(functions.isEmpty());
    find(p, QStringLiteral("keinwort"));
    ASSERT_EQ(p.funcSubCategoryLgl()->count(), 1);
    EXPECT_EQ(p.funcSubCategoryLgl()->item(0)->text(),
              QStringLiteral("Keine Anweisung passt zu „keinwort“."));
    EXPECT_EQ(p.funcSubCategoryLgl()->item(0)->flags(), Qt::NoItemFlags);
    EXPECT_TRUE(p.funcCategoryLgl()->selectedItems().isEmpty());
    EXPECT_EQ(p.lbdetailLgl()->toPlainText(), QString());
    EXPECT_FALSE(p.cmdNextLgl()->isEnabled());

    // The field's clear button, clicked where it is drawn.
    QToolButton* clear = nullptr;
    // QLineEdit gives no access to its clear button, so it is looked up among the field's child
    // tool buttons. It shows while the field holds text, which is why the search comes first.
    for (auto* button : p.txtSearch()->findChildren<QToolButton*>()) {
        if (button->isVisible())
            clear = button;
    }
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    EXPECT_EQ(p.txtSearch()->text(), QString());
    EXPECT_EQ(listEntries(p.funcCategoryLgl()), files);
    EXPECT_TRUE(p.funcCategoryLgl()->currentItem()->isSelected());
    EXPECT_EQ(listEntries(p.funcSubCategoryLgl()), functions);
    EXPECT_TRUE(p.cmdNextLgl()->isEnabled());
}

TEST_F(Search, AWordCommonToAHugeCatalogueListsTheBestFiveHundred)
{
    // One category with 700 statements, S.0 to S.699. The category list and the descriptions are
    // separate documents joined by the statement name, so each name goes into both.
    QString categories = QStringLiteral("<c><k name=\"All\">");
    QString descriptions = QStringLiteral("<d>");
    for (int i = 0; i < 700; ++i) {
        const QString name = QStringLiteral("S.%1").arg(i);
        categories += QStringLiteral("<s>%1</s>").arg(name);
        descriptions += statementXml(name, QStringLiteral("1"), QStringLiteral("LGF05"),
                                     QStringLiteral("p.htm"));
    }
    // The catalogue has to be in place before the picker opens and fills its lists from it.
    useCatalogue(categories + QStringLiteral("</k></c>"), descriptions + QStringLiteral("</d>"));
    auto& p = openActive();
    showStatementTab(p);
    // Eleven names match: S.69 itself and S.690 to S.699. S.169 does not, because "s.69" does not
    // occur in it.
    find(p, QStringLiteral("s.69"));
    // The whole name first, then the names it begins.
    EXPECT_EQ(entries(p.funcSubCategory()).mid(0, 3),
              (QStringList{QStringLiteral("All \u203A S.69"), QStringLiteral("All \u203A S.690"),
                           QStringLiteral("All \u203A S.691")}));
    QTest::keyClick(p.txtSearch(), Qt::Key_A, Qt::ControlModifier);
    // All 700 names begin with "S.", so the 500 lines below are the limit of the list and not the
    // number of matches.
    QTest::keyClicks(p.txtSearch(), QStringLiteral("s."));
    EXPECT_EQ(p.funcSubCategory()->count(), 500);
}

TEST_F(Search, TypingInAListGoesOnInTheSearchField)
{
    auto& p = openActive();
    showStatementTab(p);
    clickRow(p.funcSubCategory(), 2);
    ASSERT_EQ(QApplication::focusWidget(), p.funcSubCategory());
    // All four letters are sent to the list, even after the first has moved the focus, so each one
    // must be handed on to the field. Left to itself, a QListWidget would use them to jump to a
    // matching row.
    QTest::keyClicks(p.funcSubCategory(), QStringLiteral("drop"));
    EXPECT_EQ(QApplication::focusWidget(), p.txtSearch());
    EXPECT_EQ(p.txtSearch()->text(), QStringLiteral("drop"));
    EXPECT_EQ(entries(p.funcSubCategory()).value(0), QStringLiteral("Focus \u203A FOCUS.DROP"));
}

TEST_F(Search, FunctionsOfEveryFileAreFoundAndTheRestAskedForOnce)
{
    startAdminServer();
    auto& p = openActive();
    // Drops the requests made while opening, so that the queries counted below come from the
    // search alone.
    admin->clearReceivedRequests();
    find(p, QStringLiteral("total"));
    // Rates.lgc came with the load; Totals.lgc is asked for once, at the first word typed.
    EXPECT_EQ(serviceQueries(), (Lines{"Totals.lgc"}));
    EXPECT_EQ(entries(p.funcSubCategoryLgl()),
              (QStringList{QStringLiteral("Totals.lgc \u203A *SUB ClearTotals()"),
                           QStringLiteral("Totals.lgc \u203A *function YearTotal()")}));
    EXPECT_EQ(session().logicHelpPage, QStringLiteral("CLEARTOTALS.HTM"));
    // Each move in the results also changes the help page, so the page belongs to the highlighted
    // function and not to the first match.
    QTest::keyClick(p.txtSearch(), Qt::Key_Down);
    EXPECT_EQ(session().logicHelpPage, QStringLiteral("YEARTOTAL.HTM"));

    QTest::keyClick(p.txtSearch(), Qt::Key_Return);
    auto* page = ui::loadedForm<pages::LGF06>(session());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(ui::caption(page->frmSet()), QStringLiteral("YearTotal"));
    // The options are asked for in the function's own file.
    EXPECT_EQ(serviceQueries().back(), "CHKFILEOPTION Totals.lgc *function YearTotal()");
    // An empty value for a function that takes one: the preview says what is missing.
    EXPECT_EQ(page->txtPreview()->text(),
              QStringLiteral("Missing: a value between the parentheses of YearTotal"));
    QTest::keyClicks(page->txtLGF06Val(), QStringLiteral("2025"));
    EXPECT_EQ(page->txtPreview()->text(), QStringLiteral("YearTotal(2025)"));
}

TEST_F(Search, RecentlyUsedEntriesAreOfferedFirstAndChosenAsAClickWould)
{
    // Remembered oldest first: FOCUS.DROP comes last and is therefore offered first.
    host::rememberRecentUse(
        {host::RecentEntry::Kind::Statement, QStringLiteral("CALC.DIGITS"), {}});
    host::rememberRecentUse({host::RecentEntry::Kind::Statement, QStringLiteral("FOCUS.DROP"), {}});
    auto& p = openActive();
    showStatementTab(p);
    const int categories = p.funcCategory()->count();
    // The shortcut is sent without find(), because the offer appears for an empty field and typed
    // words would hide it.
    QTest::keyClick(&p, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(p.lstRecent()->isVisible());
    EXPECT_EQ(entries(p.lstRecent()),
              (QStringList{QStringLiteral("FOCUS.DROP"), QStringLiteral("CALC.DIGITS")}));
    // The lists stay as they are until one is chosen.
    EXPECT_EQ(p.funcCategory()->count(), categories);
    // The offer starts on its first entry, so one Down reaches CALC.DIGITS, the second.
    QTest::keyClick(p.txtSearch(), Qt::Key_Down);
    QTest::keyClick(p.txtSearch(), Qt::Key_Return);
    EXPECT_FALSE(p.lstRecent()->isVisible());
    EXPECT_EQ(p.funcCategory()->currentItem()->text(), QStringLiteral("Calculation"));
    EXPECT_EQ(p.funcSubCategory()->currentItem()->text(), QStringLiteral("CALC.DIGITS"));
    EXPECT_EQ(session().statementRecord.statementName(), QStringLiteral("CALC.DIGITS"));
    EXPECT_EQ(p.funcCategory()->count(), categories); // no entry of its own

    // Typing hides the offer; emptying the field offers it again; a click chooses.
    QTest::keyClicks(p.txtSearch(), QStringLiteral("x"));
    EXPECT_FALSE(p.lstRecent()->isVisible());
    QTest::keyClick(p.txtSearch(), Qt::Key_Backspace);
    ASSERT_TRUE(p.lstRecent()->isVisible());
    // Row 0 is still FOCUS.DROP although CALC.DIGITS was chosen in between: choosing an entry
    // delivers nothing and so does not reorder the list.
    clickRow(p.lstRecent(), 0);
    EXPECT_EQ(p.funcSubCategory()->currentItem()->text(), QStringLiteral("FOCUS.DROP"));
    EXPECT_EQ(QApplication::focusWidget(), p.txtSearch());
}

TEST_F(Search, WhatIsDeliveredIsRememberedNewestFirst)
{
    auto& p = openActive();
    showStatementTab(p);
    ASSERT_TRUE(choose(p, QStringLiteral("Steps"), QStringLiteral("STEP.END")));
    p.cmdOk()->click(); // a statement without page
    ASSERT_TRUE(choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS.KEEP")));
    p.cmdNext()->click();
    auto* page = ui::loadedForm<pages::LGF05>(session());
    page->txtLGF05Val()->setText(QStringLiteral("Q1"));
    page->cmdOk()->click();
    page->cmdBack()->click(); // opened, not delivered: not remembered
    ASSERT_TRUE(choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS.ADD")));
    p.cmdNext()->click();
    // Cancelled before any paste, so FOCUS.ADD must be missing from the list below, which leaves
    // the two delivered statements.
    ui::loadedForm<pages::LGF04>(session())->cmdCancel()->click();
    const auto recent = host::loadRecentUse();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent[0].name, QStringLiteral("FOCUS.KEEP"));
    EXPECT_EQ(recent[1].name, QStringLiteral("STEP.END"));
}

TEST_F(Search, OpeningThePickerOffersNothingAndAnEmptyFieldLeavesEnterAlone)
{
    startAdminServer();
    // An entry that would suit this tab is on disk, so a hidden offer shows that opening does not
    // bring it up, not that there was nothing to offer.
    host::rememberRecentUse({host::RecentEntry::Kind::Function, QStringLiteral("*SUB Recalc()"),
                             QStringLiteral("Rates.lgc")});
    auto& p = openActive();
    EXPECT_FALSE(p.lstRecent()->isVisible());
    // This is the reason Qt gives when a window regains activation and hands the focus back. Focus
    // arriving that way must not open the offer, unlike Ctrl+F.
    p.txtSearch()->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(p.lstRecent()->isVisible());
    // Enter goes to the dialog's default button, the UDF tab's Paste, which does nothing.
    QTest::keyClick(p.txtSearch(), Qt::Key_Return);
    EXPECT_EQ(visibleTopLevelNames(), QStringList{QStringLiteral("frmPasteLogicFnc")});
    EXPECT_EQ(p.funcSubCategoryLgl()->currentRow(), 0);
}

TEST_F(Search, RecentFunctionsAreOfferedOnTheUdfTab)
{
    startAdminServer();
    // A function is remembered with its logic file, needed to find it again; a statement leaves
    // that field empty.
    host::rememberRecentUse({host::RecentEntry::Kind::Function,
                             QStringLiteral("*SUB ClearTotals()"), QStringLiteral("Totals.lgc")});
    // STEP is the newer entry but a statement, so its absence below shows that the offer is
    // filtered by the kind the open tab lists.
    host::rememberRecentUse({host::RecentEntry::Kind::Statement, QStringLiteral("STEP"), {}});
    auto& p = openActive();
    QTest::keyClick(&p, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(entries(p.lstRecent()),
              QStringList{QStringLiteral("Totals.lgc \u203A *SUB ClearTotals()")});
    admin->clearReceivedRequests();
    // Choosing has to select the file first and then the function in it, since the functions of
    // Totals.lgc are not listed until that file is asked for.
    QTest::keyClick(p.txtSearch(), Qt::Key_Return);
    EXPECT_EQ(serviceQueries(), (Lines{"Totals.lgc"})); // as a click on the file asks
    EXPECT_EQ(picker::selectedEntryText(p.funcSubCategoryLgl()),
              QStringLiteral("*SUB ClearTotals()"));
    EXPECT_EQ(session().logicHelpPage, QStringLiteral("CLEARTOTALS.HTM"));
}

} // namespace
} // namespace nlw::testing
