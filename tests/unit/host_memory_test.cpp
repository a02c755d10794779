// The in-memory host: sparse rows, row insertion at any sheet size, protection and limits, the
// active cell per sheet, workbooks opening and closing with WorkbookBeforeClose.
#include "host/memory/CellReference.h"
#include "host/memory/MemoryApplication.h"
#include "host/memory/RowStore.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace nlw;
using namespace nlw::host;

namespace {

// Insertions and deletions at random places must keep every row where a plain vector of rows
// would have it, across block splits and merges.
TEST(HostMemoryRowStore, InsertAndRemoveMatchAPlainVectorOfRows)
{
    RowStore store;
    // Indexes here are zero-based, as in the store, while the columns within a row count from 1.
    std::vector<int> model; // 0 = empty row, else the value in column 1
    // A fixed seed makes the sequence of steps repeatable, so the step number in a failure message
    // leads back to the same state.
    std::mt19937 random(7);
    int next = 1;
    for (int step = 0; step < 4000; ++step) {
        const int size = static_cast<int>(model.size());
        const int op = static_cast<int>(random() % 4);
        // The position may lie up to 19 rows past the end: with 10 rows it is 0 to 29, which also
        // covers writes that leave a gap.
        const int at = static_cast<int>(random() % static_cast<unsigned>(size + 20));
        // Counts are 1 to 5, but on every 50th step 1 to 900, so that large shifts are mixed in
        // with the small ones.
        const int count = 1 + static_cast<int>(random() % (step % 50 == 0 ? 900 : 5));
        if (op == 0) {
            store.rowForWrite(at).set(1, CellValue::fromNumber(next));
            // A write past the end fills the gap with empty rows: size 10 and at 14 give 15 rows,
            // of which 10 to 13 are empty.
            if (at >= size)
                model.resize(static_cast<size_t>(at) + 1, 0);
            model[static_cast<size_t>(at)] = next++;
        } else if (op == 1 || op == 2) {
            // Inserting empty rows at or behind the end changes nothing, because trailing empty
            // rows are not part of the size.
            store.insertEmpty(at, count);
            if (at < size)
                model.insert(model.begin() + at, static_cast<size_t>(count), 0);
        } else {
            // The range is cut off at the end: with 10 rows, at 8 and count 5, just rows 8 and 9
            // go.
            store.remove(at, count);
            if (at < size)
                model.erase(model.begin() + at, model.begin() + std::min(size, at + count));
        }
        // The store's size ends at its last filled row, so the model drops its empty tail before
        // comparing. Written values start at 1, so 0 can mean nothing but empty.
        while (!model.empty() && model.back() == 0)
            model.pop_back();
        ASSERT_EQ(store.size(), static_cast<int>(model.size())) << "step " << step;
    }
    for (size_t i = 0; i < model.size(); ++i) {
        const Row* row = store.row(static_cast<int>(i));
        // The store may answer an empty row with no row at all or with a row without cells; both
        // are accepted.
        if (model[i] == 0) {
            EXPECT_TRUE(row == nullptr || row->empty()) << "row " << i;
        } else {
            ASSERT_NE(row, nullptr) << "row " << i;
            EXPECT_EQ(row->find(1)->number, model[i]) << "row " << i;
        }
    }
}

class HostMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = MemoryApplication::create();
        book = app->newWorkbook({"Sheet1", "Sheet2"});
        sheet = book->worksheet("Sheet1");
    }
    std::shared_ptr<MemoryApplication> app;
    std::shared_ptr<MemoryWorkbook> book;
    std::shared_ptr<MemoryWorksheet> sheet;
};

TEST_F(HostMemory, TextStaysTextAndEmptyTextClearsTheCell)
{
    // Text that looks like a formula or a number has to stay text, so the kind is checked as well
    // as the characters.
    app->setCellText(2, 3, "=SUM(A1:A2)");
    app->setCellText(3, 3, "12");
    EXPECT_EQ(sheet->cell(2, 3).kind, CellValue::Kind::Text);
    EXPECT_EQ(sheet->cellText(2, 3), "=SUM(A1:A2)");
    EXPECT_EQ(sheet->cell(3, 3).kind, CellValue::Kind::Text);
    app->setCellText(2, 3, "");
    EXPECT_TRUE(sheet->cell(2, 3).isEmpty());
    // Still 3, because row 3 is filled; clearing that cell too brings the count to 0, as row 2 was
    // emptied before.
    EXPECT_EQ(sheet->usedRowCount(), 3);
    app->setCellText(3, 3, "");
    EXPECT_EQ(sheet->usedRowCount(), 0);
}

TEST_F(HostMemory, InsertRowAtActiveCellMovesTheContentDownAndKeepsTheActiveCell)
{
    for (int r = 1; r <= 5; ++r)
        sheet->setCellText(r, 1, QString::number(r));
    // The active cell is in column 2 while the content is in column 1, which shows that the whole
    // row moves and not just the active column.
    app->selectCell(3, 2);
    app->insertRowAtActiveCell();
    EXPECT_EQ(app->activeRow(), 3);
    EXPECT_EQ(app->activeColumn(), 2);
    EXPECT_EQ(sheet->cellText(2, 1), "2");
    EXPECT_TRUE(sheet->cell(3, 1).isEmpty());
    EXPECT_EQ(sheet->cellText(4, 1), "3");
    EXPECT_EQ(sheet->cellText(6, 1), "5");
}

TEST_F(HostMemory, ProtectedSheetRefusesWritesAndInsertsAndKeepsItsCells)
{
    sheet->setCellText(1, 1, "kept");
    sheet->setProtected(true);
    EXPECT_THROW(app->setCellText(1, 1, "x"), AutomationError);
    EXPECT_THROW(app->insertRowAtActiveCell(), AutomationError);
    try {
        app->setCellText(2, 1, "x");
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains("protected")) << e.message().toStdString();
    }
    EXPECT_EQ(sheet->cellText(1, 1), "kept");
    EXPECT_EQ(sheet->usedRowCount(), 1);
    app->selectCell(4, 4); // selecting stays possible, as on a protected sheet in a spreadsheet
    EXPECT_EQ(app->activeRow(), 4);
}

TEST_F(HostMemory, CellsOutsideTheSheetAreErrors)
{
    EXPECT_THROW(app->setCellText(0, 1, "x"), AutomationError);
    EXPECT_THROW(app->setCellText(1, 0, "x"), AutomationError);
    // Rows and columns count from 1, so 0 is refused at one end and maximum plus one at the other;
    // the maximum itself is valid, as the corner cell below shows.
    EXPECT_THROW(app->setCellText(MaxSheetRows + 1, 1, "x"), AutomationError);
    EXPECT_THROW(app->selectCell(1, MaxSheetColumns + 1), AutomationError);
    app->setCellText(MaxSheetRows, MaxSheetColumns, "corner");
    EXPECT_EQ(sheet->cellText(MaxSheetRows, MaxSheetColumns), "corner");
    // A filled last row cannot be pushed off the sheet.
    EXPECT_THROW(app->insertRowAtActiveCell(), AutomationError);
    EXPECT_EQ(sheet->cellText(MaxSheetRows, MaxSheetColumns), "corner");
}

TEST_F(HostMemory, EachSheetKeepsItsActiveCellAndTheApplicationReportsTheActiveSheets)
{
    app->selectCell(5, 2);
    book->activateSheet("Sheet2");
    EXPECT_EQ(app->activeRow(), 1);
    app->selectCell(7, 7);
    app->setCellText(1, 1, "on two");
    // By position, counted from 0: this is Sheet1 again, whose active cell is still the one chosen
    // before the switch.
    book->activateSheet(0);
    EXPECT_EQ(app->activeRow(), 5);
    EXPECT_EQ(app->activeColumn(), 2);
    EXPECT_EQ(book->worksheet("Sheet2")->cellText(1, 1), "on two");
    EXPECT_TRUE(sheet->cell(1, 1).isEmpty());
}

TEST_F(HostMemory, ChartSheetHasNoActiveCell)
{
    book->addChartSheet("Chart1");
    book->activateSheet("Chart1");
    EXPECT_EQ(book->activeSheet()->kind(), SheetKind::Chart);
    try {
        (void)app->activeRow();
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains("not a worksheet")) << e.message().toStdString();
    }
    EXPECT_THROW(app->setCellText(1, 1, "x"), AutomationError);
    EXPECT_THROW(book->addWorksheet("chart1"), AutomationError); // names clash case-insensitively
}

TEST_F(HostMemory, ClosingRaisesBeforeCloseToEverySubscriberFirst)
{
    auto other = app->newWorkbook();
    std::vector<QString> seen;
    // Starts false, so true can only come from the handler having run while the book was still
    // open.
    bool openDuringHandler = false;
    auto first =
        app->workbookEvents().subscribeBeforeClose([&](const std::shared_ptr<Workbook>& wb, bool&) {
            seen.push_back("first:" + wb->name());
            openDuringHandler = book->isOpen();
        });
    // Declared before it is assigned so that the handler can capture it by reference and end its
    // own subscription.
    Subscription second;
    second =
        app->workbookEvents().subscribeBeforeClose([&](const std::shared_ptr<Workbook>& wb, bool&) {
            seen.push_back("second:" + wb->name());
            // Ends the subscription while the event is being delivered; the list of handlers has
            // to survive that, and the second close must no longer reach this one.
            second.reset(); // a form unloading itself in its handler
        });
    EXPECT_TRUE(app->closeWorkbook(book));
    // The handlers run in the order they subscribed, and both are given the book that is closing.
    EXPECT_EQ(seen, (std::vector<QString>{"first:Book1", "second:Book1"}));
    EXPECT_TRUE(openDuringHandler);
    EXPECT_FALSE(book->isOpen());
    EXPECT_EQ(app->workbooks().size(), 1u);
    EXPECT_EQ(app->activeWorkbook(), other);
    // The closed book's sheet no longer reaches the application.
    EXPECT_THROW((void)sheet->application(), AutomationError);

    seen.clear();
    EXPECT_TRUE(app->closeWorkbook(other));
    EXPECT_EQ(seen, (std::vector<QString>{"first:Book2"}));
    EXPECT_EQ(app->activeWorkbook(), nullptr);
    // With no workbook left there is no active sheet to ask, which is an error and not a row
    // number of 0.
    EXPECT_THROW((void)app->activeRow(), AutomationError);
}

TEST_F(HostMemory, ApplyPasteChecksEverythingBeforeTheFirstChange)
{
    sheet->setCellText(1, 1, "old");
    PastePlan plan;
    plan.insertAt = 1;
    plan.insertCount = 2;
    // The first two writes are valid and the third is one column too far, so a check made write by
    // write would already have changed the sheet.
    plan.writes = {{1, 1, "a"}, {2, 1, "b"}, {3, MaxSheetColumns + 1, "c"}};
    EXPECT_THROW(app->applyPaste(plan), AutomationError);
    EXPECT_EQ(sheet->cellText(1, 1), "old");
    // One used row means that the two rows were not inserted either.
    EXPECT_EQ(sheet->usedRowCount(), 1);

    plan.writes.pop_back();
    plan.select = std::pair{3, 1};
    app->applyPaste(plan);
    EXPECT_EQ(sheet->cellText(1, 1), "a");
    EXPECT_EQ(sheet->cellText(2, 1), "b");
    // Rows are inserted before the writes, and the writes name positions after that: two new rows
    // at 1 push "old" to row 3, and "a" and "b" fill rows 1 and 2.
    EXPECT_EQ(sheet->cellText(3, 1), "old");
    EXPECT_EQ(app->activeRow(), 3);
}

TEST_F(HostMemory, ChangesThroughTheApplicationAreAnnounced)
{
    int changes = 0;
    app->setChangeListener([&] { ++changes; });
    app->setCellText(1, 1, "a");
    app->insertRowAtActiveCell();
    app->selectCell(2, 2);
    PastePlan plan;
    plan.writes = {{1, 1, "b"}};
    app->applyPaste(plan);
    // One each for the text, the inserted row, the selection and the paste: moving the active cell
    // is announced too, and the paste counts once as a whole.
    EXPECT_EQ(changes, 4);
    sheet->setProtected(true);
    EXPECT_THROW(app->applyPaste(plan), AutomationError);
    EXPECT_EQ(changes, 4); // nothing changed, nothing announced
    app->closeWorkbook(book);
    // Closing a workbook is announced as well.
    EXPECT_EQ(changes, 5);
}

TEST_F(HostMemory, ScreenUpdatingCaptionAndMainWindow)
{
    EXPECT_TRUE(app->screenUpdating());
    app->setScreenUpdating(false);
    EXPECT_FALSE(app->screenUpdating());
    app->setCaption("Demo");
    EXPECT_EQ(app->caption(), "Demo");
    EXPECT_EQ(app->mainWindow(), nullptr);
    {
        // The window lives in this inner block alone, so it is destroyed while the application
        // still has it as main window.
        QWindow window;
        app->setMainWindow(&window);
        EXPECT_EQ(app->mainWindow(), &window);
    }
    EXPECT_EQ(app->mainWindow(), nullptr); // a destroyed window never dangles
}

// A row of 0 marks a text that must not parse; it cannot clash with a real result because rows
// start at 1.
struct RefCase {
    const char* text;
    int row;
    int column;
};

class HostMemoryCellRef : public ::testing::TestWithParam<RefCase> {};

TEST_P(HostMemoryCellRef, Parses)
{
    const auto& c = GetParam();
    const auto ref = parseCellRef(QString::fromLatin1(c.text));
    if (c.row == 0) {
        EXPECT_FALSE(ref.has_value());
    } else {
        ASSERT_TRUE(ref.has_value());
        EXPECT_EQ(ref->row, c.row);
        EXPECT_EQ(ref->column, c.column);
        // The way back gives the plain upper-case form, so "b5" returns as B5 and "$AA$10" as
        // AA10.
        EXPECT_EQ(cellRefName(c.row, c.column), QString::fromLatin1(c.text).toUpper().remove('$'));
    }
}

// Letters count in base 26 from A = 1: AA is 26 + 1 = 27, and XFD is 24 * 676 + 6 * 26 + 4 =
// 16384, the last column. XFE and row 1048577 are each one past the limit. The trailing blank in
// "A1 " is not trimmed but makes the text invalid.
INSTANTIATE_TEST_SUITE_P(Cases, HostMemoryCellRef,
                         ::testing::Values(RefCase{"A1", 1, 1}, RefCase{"b5", 5, 2},
                                           RefCase{"$AA$10", 10, 27},
                                           RefCase{"XFD1048576", 1048576, 16384},
                                           RefCase{"XFE1", 0, 0}, RefCase{"A0", 0, 0},
                                           RefCase{"A1048577", 0, 0}, RefCase{"5B", 0, 0},
                                           RefCase{"", 0, 0}, RefCase{"A1 ", 0, 0}));

} // namespace
