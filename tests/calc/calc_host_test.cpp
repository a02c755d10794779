// The single host operations on a live Calc document: the active cell from the selection, row
// insertion, the sheet's limits, a protected sheet, screen updating, caption and window.
#include "CalcTestSupport.h"

#include "entry/WorksheetWriter.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/util/CellProtection.hpp>

namespace nlw::calc::test {
namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

// Rows count from 1 here, so this is both the number of rows and the last valid row; kLastRow + 1
// is the first one that must be refused.
constexpr int kLastRow = 1048576; // rows of a Calc sheet

// Row comes before column in selectCell. The two numbers differ so that a swap of row and column
// would show.
TEST_F(CalcSheetTest, SelectedCellIsTheActiveCell)
{
    app->selectCell(7, 4);
    EXPECT_EQ(app->activeRow(), 7);
    EXPECT_EQ(app->activeColumn(), 4);
}

TEST_F(CalcSheetTest, ActiveCellTextIsWhatTheCellHolds)
{
    // The accented letters check that text outside ASCII comes back unchanged.
    app->setCellText(7, 4, QStringLiteral("FOCUS.ADD Account=\u00c9T\u00c9"));
    app->selectCell(7, 4);
    EXPECT_EQ(app->activeCellText(), QStringLiteral("FOCUS.ADD Account=\u00c9T\u00c9"));
    // Row 8 was never written: an empty cell reads as an empty string, not as an error and not as
    // the text read before.
    app->selectCell(8, 4);
    EXPECT_EQ(app->activeCellText(), QString());
}

TEST_F(CalcSheetTest, SelectedRangeGivesItsFirstCell)
{
    // The selection starts at row 3, column 2, and that corner has to be reported as the active
    // cell.
    selectRange(*book, 3, 2, 9, 5);
    EXPECT_EQ(app->activeRow(), 3);
    EXPECT_EQ(app->activeColumn(), 2);
}

TEST_F(CalcSheetTest, InsertedRowMovesWholeRowsDownAndKeepsTheActiveCell)
{
    // fillColumn numbers its texts by row, so column 1 holds a1 to a5 and a text found later tells
    // which row it came from. Columns 1 and 3 lie on either side of the active column 2, which
    // shows that the whole row moves and not just the active cell's column.
    fillColumn(*book, 1, 5, QStringLiteral("a"));
    fillColumn(*book, 3, 5, QStringLiteral("c"));
    app->selectCell(3, 2);
    app->insertRowAtActiveCell();
    EXPECT_EQ(app->activeRow(), 3);
    EXPECT_EQ(app->activeColumn(), 2);
    // Row 3 is now the new blank row, the old row 3 sits in row 4 in both columns, and row 2 above
    // the insertion has not moved.
    EXPECT_EQ(cellType(*book, 3, 1), css::table::CellContentType_EMPTY);
    EXPECT_EQ(cellText(*book, 4, 1), QStringLiteral("a3"));
    EXPECT_EQ(cellText(*book, 4, 3), QStringLiteral("c3"));
    EXPECT_EQ(cellText(*book, 2, 3), QStringLiteral("c2"));
}

TEST_F(CalcSheetTest, CellsBeyondTheSheetAreRefused)
{
    EXPECT_THROW(app->setCellText(kLastRow + 1, 1, QStringLiteral("x")), AutomationError);
    EXPECT_THROW(app->selectCell(0, 1), AutomationError);
    EXPECT_THROW(app->selectCell(1, 0), AutomationError);
    // The last row itself must still be accepted, which pins the limit exactly: 1048576 is
    // written, 1048577 throws.
    app->setCellText(kLastRow, 1, QStringLiteral("last"));
    EXPECT_EQ(cellText(*book, kLastRow, 1), QStringLiteral("last"));
}

TEST_F(CalcSheetTest, RowInsertionThatWouldPushContentOffTheSheetFailsAndChangesNothing)
{
    // With text in the last row, inserting even one row would push it off the sheet.
    app->setCellText(kLastRow, 1, QStringLiteral("last"));
    app->setCellText(10, 1, QStringLiteral("ten"));
    app->selectCell(10, 1);
    EXPECT_THROW(app->insertRowAtActiveCell(), AutomationError);
    EXPECT_EQ(cellText(*book, 10, 1), QStringLiteral("ten"));

    // The same rule through a paste plan: three rows inserted at row 10 would move the last text
    // to row 1048579. Row 10 must keep its text, so neither the insertion nor the write of "new"
    // may have happened.
    host::PastePlan plan;
    plan.insertAt = 10;
    plan.insertCount = 3;
    plan.writes = {{10, 1, QStringLiteral("new")}};
    EXPECT_THROW(app->applyPaste(plan), AutomationError);
    EXPECT_EQ(cellText(*book, 10, 1), QStringLiteral("ten"));
    EXPECT_EQ(cellText(*book, kLastRow, 1), QStringLiteral("last"));
}

TEST_F(CalcSheetTest, PastePastTheLastRowFailsBeforeAnyChange)
{
    fillColumn(*book, 1, 3, QStringLiteral("a"));
    app->selectCell(2, 1);
    host::PastePlan plan;
    plan.insertAt = 2;
    plan.insertCount = 1;
    // The first write is valid and only the second lies off the sheet, so the plan has to be
    // checked as a whole before its row is inserted. Had the insertion run first, row 3 would hold
    // a2 instead of a3.
    plan.writes = {{2, 1, QStringLiteral("x")}, {kLastRow + 1, 1, QStringLiteral("y")}};
    EXPECT_THROW(app->applyPaste(plan), AutomationError);
    EXPECT_EQ(cellText(*book, 2, 1), QStringLiteral("a2"));
    EXPECT_EQ(cellText(*book, 3, 1), QStringLiteral("a3"));
}

// The writer's rows are 16-bit numbers: a paste whose computed rows pass 32767 (mode "1" selects
// eight rows below) fails before it changes anything, although the Calc sheet itself goes on.
TEST_F(CalcSheetTest, WriterRowLimitFailsBeforeAnyChange)
{
    app->setCellText(32767, 1, QStringLiteral("old"));
    // Eight rows below 32766 is 32774, past the limit of 32767.
    app->selectCell(32766, 1);
    QString text = QStringLiteral("a/b");
    auto ws = std::dynamic_pointer_cast<host::Worksheet>(book->activeSheet());
    EXPECT_THROW(writeToWorksheet(text, QStringLiteral("1"), ws), AutomationError);
    // The starting row is itself within the limit, so its being empty shows that no part of the
    // text was written before the failure.
    EXPECT_EQ(cellType(*book, 32766, 1), css::table::CellContentType_EMPTY);
    EXPECT_EQ(cellText(*book, 32767, 1), QStringLiteral("old"));
    EXPECT_EQ(app->activeRow(), 32766);
    // Mode "0" writes into the active row and moves the selection one row down, to 32767, the last
    // row the writer can number.
    text = QStringLiteral("fits");
    writeToWorksheet(text, QStringLiteral("0"), ws);
    EXPECT_EQ(cellText(*book, 32766, 1), QStringLiteral("fits"));
    EXPECT_EQ(app->activeRow(), 32767);
}

TEST_F(CalcSheetTest, WriterRefusesAProtectedSheet)
{
    // The cells are filled before the sheet is protected, because their default locked state takes
    // effect from then on.
    fillColumn(*book, 1, 3, QStringLiteral("a"));
    app->selectCell(2, 1);
    protectActiveSheet(*book);
    QString text = QStringLiteral("x/y");
    EXPECT_THROW(writeToWorksheet(text, QStringLiteral("2"),
                                  std::dynamic_pointer_cast<host::Worksheet>(book->activeSheet())),
                 AutomationError);
    EXPECT_EQ(cellText(*book, 2, 1), QStringLiteral("a2"));
    EXPECT_EQ(cellText(*book, 3, 1), QStringLiteral("a3"));
}

TEST_F(CalcSheetTest, ProtectedSheetRefusesWritesAndInsertionsInsteadOfIgnoringThem)
{
    fillColumn(*book, 1, 3, QStringLiteral("a"));
    app->selectCell(2, 1);
    protectActiveSheet(*book);
    EXPECT_TRUE(book->activeSheet() &&
                std::dynamic_pointer_cast<host::Worksheet>(book->activeSheet())->isProtected());
    EXPECT_THROW(app->setCellText(2, 1, QStringLiteral("x")), AutomationError);
    EXPECT_THROW(app->insertRowAtActiveCell(), AutomationError);
    // First a plan that only writes, then the same plan with an insertion, so that both kinds of
    // paste are refused. The checks at the end cover all four attempts together.
    host::PastePlan plan;
    plan.writes = {{2, 1, QStringLiteral("x")}, {3, 1, QStringLiteral("y")}};
    EXPECT_THROW(app->applyPaste(plan), AutomationError);
    plan.insertAt = 2;
    plan.insertCount = 2;
    EXPECT_THROW(app->applyPaste(plan), AutomationError);
    EXPECT_EQ(cellText(*book, 2, 1), QStringLiteral("a2"));
    EXPECT_EQ(cellText(*book, 3, 1), QStringLiteral("a3"));
}

TEST_F(CalcSheetTest, UnlockedCellOfAProtectedSheetCanBeWritten)
{
    // The UNO call takes column before row and counts from 0: (0, 4) is the cell that setCellText
    // calls row 5, column 1.
    Reference<css::beans::XPropertySet> cell(activeSheetOf(*book)->getCellByPosition(0, 4),
                                             UNO_QUERY_THROW);
    // Cells are locked by default, and the lock only matters once the sheet is protected, so this
    // one has to be opened beforehand.
    css::util::CellProtection open;
    open.IsLocked = false;
    cell->setPropertyValue(rtl::OUString("CellProtection"), css::uno::Any(open));
    protectActiveSheet(*book);
    app->setCellText(5, 1, QStringLiteral("free"));
    EXPECT_EQ(cellText(*book, 5, 1), QStringLiteral("free"));
}

TEST_F(CalcSheetTest, ScreenUpdatingLocksAreBalanced)
{
    // The document's model is asked directly, so the lock is checked on the document itself and
    // not just through what the application reports.
    Reference<css::frame::XModel> model(book->document(), UNO_QUERY_THROW);
    EXPECT_TRUE(app->screenUpdating());
    app->setScreenUpdating(false);
    app->setScreenUpdating(false); // a second switch-off takes no second lock
    EXPECT_FALSE(app->screenUpdating());
    app->setScreenUpdating(true);
    EXPECT_TRUE(app->screenUpdating());
    // Had the second switch-off taken a lock too, the single switch-on would have left the model
    // locked here.
    EXPECT_FALSE(model->hasControllersLocked());
    app->setScreenUpdating(true); // and never releases a lock it does not hold
    // This lock is taken behind the application's back. Switching updating on must leave it in
    // place, and screenUpdating() must report false because the document is still locked.
    model->lockControllers();
    app->setScreenUpdating(true);
    EXPECT_FALSE(app->screenUpdating());
    model->unlockControllers();
    EXPECT_FALSE(model->hasControllersLocked());
}

TEST_F(CalcSheetTest, CaptionWorkbookAndSheetComeFromTheDocument)
{
    EXPECT_FALSE(book->name().isEmpty());
    EXPECT_TRUE(app->caption().contains(book->name())) << app->caption().toStdString();
    auto active = app->activeWorkbook();
    ASSERT_TRUE(active);
    // Pointers are compared, not names: the application, workbook and sheet have to lead back to
    // the very same objects.
    EXPECT_EQ(active.get(), book.get());
    EXPECT_EQ(active->parent().get(), app.get());
    auto sheet = std::dynamic_pointer_cast<host::Worksheet>(active->activeSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->kind(), host::SheetKind::Worksheet);
    EXPECT_FALSE(sheet->name().isEmpty());
    EXPECT_FALSE(sheet->isProtected());
    EXPECT_EQ(sheet->application().get(), app.get());
    EXPECT_EQ(sheet->workbook().get(), book.get());
}

TEST_F(CalcSheetTest, HeadlessOfficeHasNoMainWindow)
{
    // The answer is null, not an exception, so a caller has to test it before using it as a
    // window.
    EXPECT_EQ(app->mainWindow(), nullptr);
}

TEST_F(CalcSheetTest, SwitchingDocumentsMovesTheActiveWorkbook)
{
    // A new document becomes the active one without being selected, and the same application
    // object then writes into it. The first document's cell must stay empty.
    auto second = office->newDocument();
    EXPECT_EQ(app->activeWorkbook().get(), second.get());
    app->setCellText(1, 1, QStringLiteral("second"));
    EXPECT_EQ(cellText(*second, 1, 1), QStringLiteral("second"));
    EXPECT_EQ(cellType(*book, 1, 1), css::table::CellContentType_EMPTY);
    second->close();
}

} // namespace
} // namespace nlw::calc::test
