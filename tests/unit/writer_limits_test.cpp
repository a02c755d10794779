// Where the worksheet writer refuses to write: rows beyond its 16-bit numbers, a protected
// sheet, an active sheet that is no worksheet. Every refusal is a clear AutomationError and
// leaves the sheet exactly as it was: no half-pasted block.
#include "entry/PastePlanner.h"
#include "entry/PasteToSheet.h"
#include "entry/WizardSession.h"
#include "entry/clsZuLogicFuncWiz.h"
#include "host/memory/MemoryApplication.h"
#include "writer_steps.h"

#include <gtest/gtest.h>

using namespace nlw;
using namespace nlw::host;

namespace {

// The row is where the active cell stands when the writer starts; fails tells whether some row
// number the writer needs from there would pass 32767.
struct LimitCase {
    const char* name;
    int row;
    const char16_t* text;
    const char* mode;
    bool fails;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriterRowLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(WriterRowLimit, FailsBeforeWritingWhenARowPassesTheLimit)
{
    const LimitCase& c = GetParam();
    auto app = MemoryApplication::create();
    auto sheet = app->newWorkbook()->activeWorksheet();
    // Text in the active cell and in the row above it makes damage visible: an overwritten cell
    // changes its snapshot entry, and an inserted row changes the address in it.
    sheet->setCellText(c.row, 3, "below");
    sheet->setCellText(c.row - 1, 3, "above");
    sheet->select(c.row, 3);
    const QStringList before = writersteps::snapshot(*sheet);
    QString text = QString::fromUtf16(c.text);
    clsZuLogicFuncWiz wiz;
    if (!c.fails) {
        EXPECT_NO_THROW(wiz.SaveFuncWiz(text, c.mode, nullptr, sheet));
        // A writer that silently did nothing would pass the fitting cases if only the missing
        // exception were checked.
        EXPECT_NE(writersteps::snapshot(*sheet), before);
        return;
    }
    try {
        wiz.SaveFuncWiz(text, c.mode, nullptr, sheet);
        // FAIL returns from the test, so a missing error is reported here and the snapshot
        // comparison below is not reached.
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains("32767")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("Nothing was written")) << e.message().toStdString();
    }
    EXPECT_EQ(writersteps::snapshot(*sheet), before);
}

// The row selected after writing counts towards the limit as well as the rows written. Mode "0"
// selects one row down, so 32766 gives 32767 and fits, while 32767 gives 32768. Mode "1" selects
// eight down: 32759 fits, 32760 fails. Mode "3" moves down by the number of lines, here two: 32765
// fits, 32766 fails. Mode "2" selects nothing new, so only the active row itself matters and 32767
// still fits.
INSTANTIATE_TEST_SUITE_P(
    Rows, WriterRowLimit,
    ::testing::Values(LimitCase{"OneCellLastRowFitsBelow", 32766, u"A", "0", false},
                      LimitCase{"OneCellSelectionPassesLimit", 32767, u"A", "0", true},
                      LimitCase{"SpacedSelectionFits", 32759, u"A/B", "1", false},
                      LimitCase{"SpacedSelectionPassesLimit", 32760, u"A/B", "1", true},
                      LimitCase{"RowsAtLastRowFit", 32767, u"A/B", "2", false},
                      LimitCase{"RowsActiveRowBeyondLimit", 32768, u"A/B", "2", true},
                      LimitCase{"LinesSelectionFits", 32765, u"A\nB", "3", false},
                      LimitCase{"LinesSelectionPassesLimit", 32766, u"A\nB", "3", true},
                      LimitCase{"OneCellActiveRowFarBeyond", 40000, u"A", "0", true}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

class WriterRefusal : public ::testing::TestWithParam<const char*> {};

TEST_P(WriterRefusal, ProtectedSheetKeepsItsCells)
{
    auto app = MemoryApplication::create();
    auto sheet = app->newWorkbook()->activeWorksheet();
    sheet->setCellText(2, 2, "kept");
    sheet->select(2, 2);
    // Protection goes on last, after the cell is filled and selected, so the snapshot holds a
    // known cell for the writer to leave alone.
    sheet->setProtected(true);
    const QStringList before = writersteps::snapshot(*sheet);
    // Both separators occur, so the modes that split at a slash and those that split at a line
    // break each have several pieces to place.
    QString text = "A/B\nC";
    try {
        clsZuLogicFuncWiz().SaveFuncWiz(text, GetParam(), nullptr, sheet);
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains("protected")) << e.message().toStdString();
    }
    EXPECT_EQ(writersteps::snapshot(*sheet), before);
}

TEST_P(WriterRefusal, ChartSheetActiveIsAnError)
{
    auto app = MemoryApplication::create();
    auto book = app->newWorkbook();
    auto sheet = book->activeWorksheet();
    book->addChartSheet("Chart1");
    book->activateSheet("Chart1");
    QString text = "A/B\nC";
    try {
        // The sheet passed is an ordinary worksheet; the refusal therefore has to come from the
        // active chart sheet and not from the argument.
        clsZuLogicFuncWiz().SaveFuncWiz(text, GetParam(), book, sheet);
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains("not a worksheet")) << e.message().toStdString();
    }
    EXPECT_EQ(sheet->usedRowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, WriterRefusal, ::testing::Values("0", "1", "2", "3"));

// The arguments name one workbook and the active sheet lies in another, so a write that followed
// the arguments would land in "Other" and be noticed.
TEST(WriterTarget, WritesToTheApplicationsActiveSheetWhateverSheetIsPassed)
{
    auto app = MemoryApplication::create();
    auto first = app->newWorkbook({"One", "Two"});
    auto second = app->newWorkbook({"Other"});
    // Activated explicitly, so the test does not depend on which workbook is active after two have
    // been created.
    app->activateWorkbook(first);
    first->activateSheet("Two");
    QString text = "x";
    // ws only leads to the application; Wb is ignored.
    clsZuLogicFuncWiz().SaveFuncWiz(text, "0", second, second->worksheet("Other"));
    EXPECT_EQ(first->worksheet("Two")->cellText(1, 1), "x");
    EXPECT_EQ(first->worksheet("One")->usedRowCount(), 0);
    EXPECT_EQ(second->worksheet("Other")->usedRowCount(), 0);
}

TEST(WriterTarget, NoWorksheetObjectIsAClearError)
{
    QString text = "x";
    EXPECT_THROW(clsZuLogicFuncWiz().SaveFuncWiz(text, "0", nullptr, nullptr), AutomationError);
}

TEST(WriterPasteToSheet, UsesTheRecordedWorkbookAndSheetAndChangesTheText)
{
    auto app = MemoryApplication::create();
    auto book = app->newWorkbook();
    auto sheet = book->activeWorksheet();
    WizardSession session;
    session.activeBook = book;
    session.targetSheet = sheet;
    QString text = "a\tb\nc";
    PasteToSheet(session, text, "2");
    EXPECT_EQ(text, "ab/c");
    EXPECT_EQ(sheet->cellText(1, 1), "ab");
    EXPECT_EQ(sheet->cellText(2, 1), "c");
    session.activeBook.reset();
    session.targetSheet.reset();
    EXPECT_THROW(PasteToSheet(session, text, "0"), AutomationError);
}

} // namespace
