// The worksheet writer on a live Calc sheet: on every layout its block paste leaves exactly the
// state that the writer's step-by-step algorithm leaves through the single operations, and it
// writes text as text.
#include "CalcTestSupport.h"
#include "StepByStepWriter.h"

#include "entry/clsZuLogicFuncWiz.h"
#include "host/calc/PasteBlocks.h"

namespace nlw::calc::test {
namespace {

using css::table::CellContentType_EMPTY;
using css::table::CellContentType_TEXT;

// One expected write: the test looks for it at sheet row R + row in column C, so row 0 is the
// active cell itself.
struct RelativeWrite {
    int row; // from the active row
    QString text;
};

// One input for both writers and the outcome expected of it. The expected values are spelled out
// here by hand, not taken from either writer.
struct LayoutCase {
    const char* name;
    const char* mode;
    QString text;
    // Rows expected to be pushed in at the active row. With 8, the old row 5 must turn up at row
    // 13.
    int insertCount;
    std::vector<RelativeWrite> writes;
    // No value means that the selection stays on the active row.
    std::optional<int> selectRow; // from the active row; the active column is kept
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

// The active cell before each paste, 1-based. It lies inside the filled area, so overwritten or
// wrongly moved content shows up; column 1 must stay free of writes because the test looks there
// for the moved row.
constexpr int R = 5;
constexpr int C = 2;

// clang-format off
const LayoutCase layoutCases[] = {
    {"OneCell", "0", QStringLiteral("A"), 0, {{0, QStringLiteral("A")}}, 1},
    {"OneCellKeepsLineFeeds", "0", QStringLiteral("A\nB\nC"), 0,
     {{0, QStringLiteral("A\nB\nC")}}, 1},
    {"RowsInserted", "2", QStringLiteral("X\nY\tZ"), 2,
     {{0, QStringLiteral("X")}, {1, QStringLiteral("YZ")}}, std::nullopt},
    {"RowsInsertedTrailingSlash", "2", QStringLiteral("A/"), 2,
     {{0, QStringLiteral("A")}, {1, QString()}}, std::nullopt},
    {"RowsInsertedLeadingSlash", "2", QStringLiteral("/A"), 1,
     {{0, QStringLiteral("A")}}, std::nullopt},
    {"LinesFromActiveCell", "3", QStringLiteral("L1\nL2"), 1,
     {{0, QStringLiteral("L1")}, {1, QStringLiteral("L2")}}, 2},
    {"LinesFromActiveCellTrailingLineFeed", "3", QStringLiteral("A\n"), 1,
     {{0, QStringLiteral("A")}, {1, QString()}}, 2},
    {"SpacedBlockOnePiece", "1", QStringLiteral("P1"), 6, {{5, QStringLiteral("P1")}}, 8},
    {"SpacedBlockTwoPieces", "1", QStringLiteral("P1/P2"), 8,
     {{1, QStringLiteral("P1")}, {7, QStringLiteral("P2")}}, 8},
    {"SpacedBlockThreePieces", "1", QStringLiteral("a/b/c"), 10,
     {{1, QStringLiteral("a")}, {3, QStringLiteral("b")}, {9, QStringLiteral("c")}}, 8},
    {"FormulaLikeTextStaysText", "2", QStringLiteral("=1+1\n'x\n123\n=A1"), 4,
     {{0, QStringLiteral("=1+1")}, {1, QStringLiteral("'x")}, {2, QStringLiteral("123")},
      {3, QStringLiteral("=A1")}}, std::nullopt},
};
// clang-format on

class CalcLayoutTest : public CalcSheetTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // A snapshot by value, still usable after its document is closed. cells is indexed by row,
    // then column; types is one flat list, row after row.
    struct State {
        std::vector<std::vector<QString>> cells;
        std::vector<css::table::CellContentType> types;
        int activeRow;
        int activeColumn;
    };
    // Must exceed the 25 filled rows plus the largest insertCount, 10 at present, or rows pushed
    // down would leave the snapshot unseen.
    static constexpr int kRows = 40;
    static constexpr int kColumns = 3;

    void prepare(const CalcWorkbook& target)
    {
        // Each column gets its own letter and each cell its row number (a5, b5, c5), so a value
        // found elsewhere tells where it came from.
        for (int column = 1; column <= kColumns; ++column)
            fillColumn(target, column, 25, QString(QChar(u'a' + column - 1)));
        app->selectCell(R, C);
    }
    // The cells come from target, but the active cell comes from app, which is not told which
    // document is meant. Call this while target is the active one.
    State stateOf(const CalcWorkbook& target)
    {
        State state{contents(target, kRows, kColumns), {}, app->activeRow(), app->activeColumn()};
        for (int row = 1; row <= kRows; ++row)
            for (int column = 1; column <= kColumns; ++column)
                state.types.push_back(cellType(target, row, column));
        return state;
    }
};

// The step-by-step writer works on the fixture's book and the block writer on a second, equally
// prepared document; then the two snapshots are compared.
TEST_P(CalcLayoutTest, WriterLeavesTheStateOfTheStepByStepAlgorithm)
{
    const auto& c = GetParam();
    prepare(*book);
    writeStepByStep(*app, c.text, QString::fromLatin1(c.mode));
    // Taken before the second document opens, since app reports a single active cell.
    const State stepped = stateOf(*book);

    auto blockBook = office->newDocument();
    prepare(*blockBook);
    QString text = c.text;
    // An empty string is the result expected of a successful write.
    EXPECT_EQ(clsZuLogicFuncWiz().SaveFuncWiz(
                  text, QString::fromLatin1(c.mode), blockBook,
                  std::dynamic_pointer_cast<host::Worksheet>(blockBook->activeSheet())),
              QString());
    const State block = stateOf(*blockBook);
    blockBook->close();

    // Equal states show only that both paths agree; the checks after these compare with the table,
    // so an error common to both is caught too.
    EXPECT_EQ(block.cells, stepped.cells);
    EXPECT_EQ(block.types, stepped.types);
    EXPECT_EQ(block.activeRow, stepped.activeRow);
    EXPECT_EQ(block.activeColumn, stepped.activeColumn);
    // And the plan says where things land: every write is there, as text.
    for (const auto& w : c.writes) {
        EXPECT_EQ(block.cells[R + w.row - 1][C - 1], w.text) << "row " << R + w.row;
        // A write at offset 7 is sheet row 12, column 2, so index 11 * 3 + 1 = 34. An empty text
        // must leave an empty cell, not a text cell of length zero.
        EXPECT_EQ(block.types[(R + w.row - 1) * kColumns + C - 1],
                  w.text.isEmpty() ? CellContentType_EMPTY : CellContentType_TEXT);
    }
    // Whole rows moved: the old active row now sits below the inserted ones, in every column.
    EXPECT_EQ(block.cells[R + c.insertCount - 1][0], QStringLiteral("a%1").arg(R));
    const int selectRow = c.selectRow ? R + *c.selectRow : R;
    EXPECT_EQ(block.activeRow, selectRow);
    EXPECT_EQ(block.activeColumn, C);
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, CalcLayoutTest, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every text written by either path keeps its characters and stays text, never a formula or
// a number.
struct TextCase {
    const char* name;
    QString text;
};
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class CalcTextTest : public CalcSheetTest, public ::testing::WithParamInterface<TextCase> {};

// Row 1 is written by the single operation, rows 2 and 3 by the block paste; one loop holds all
// three to the same result.
TEST_P(CalcTextTest, TextStaysTextOnBothPaths)
{
    const QString text = GetParam().text;
    app->setCellText(1, 1, text);
    host::PastePlan plan;
    plan.writes = {{2, 1, text}, {3, 1, text}}; // two rows: one setDataArray
    app->applyPaste(plan);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(cellText(*book, row, 1), text) << "row " << row;
        // The text alone would not do: a cell holding the number 123 can read back as "123" as
        // well.
        EXPECT_EQ(cellType(*book, row, 1), CellContentType_TEXT) << "row " << row;
    }
}

// Mostly texts that a spreadsheet would interpret when typed in: formulas, numbers, a boolean, a
// leading apostrophe. The emoji takes two UTF-16 units in a QString.
const TextCase textCases[] = {
    {"Formula", QStringLiteral("=1+1")},         {"Reference", QStringLiteral("=A1")},
    {"Function", QStringLiteral("=SUM(B1:B3)")}, {"Number", QStringLiteral("123")},
    {"Exponent", QStringLiteral("1e5")},         {"Boolean", QStringLiteral("TRUE")},
    {"Apostrophe", QStringLiteral("'quoted")},   {"LeadingSpace", QStringLiteral(" lead")},
    {"LineFeed", QStringLiteral("a\nb")},        {"NonAscii", QStringLiteral("Grüße ∑ 😀")},
};
INSTANTIATE_TEST_SUITE_P(Texts, CalcTextTest, ::testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Calc keeps a cell's text as paragraphs: a CR comes back as a line break (LF), on both paths
// alike. The writer's CR therefore reaches the sheet as a line break.
TEST_F(CalcSheetTest, CarriageReturnBecomesALineBreakOnBothPaths)
{
    app->setCellText(1, 1, QStringLiteral("a\rb"));
    host::PastePlan plan;
    plan.writes = {{2, 1, QStringLiteral("a\rb")}, {3, 1, QStringLiteral("a\rb")}};
    app->applyPaste(plan);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(cellText(*book, row, 1), QStringLiteral("a\nb")) << "row " << row;
        EXPECT_EQ(cellType(*book, row, 1), CellContentType_TEXT) << "row " << row;
    }
}

TEST_F(CalcSheetTest, EmptyTextLeavesTheCellEmptyOnBothPaths)
{
    // Without old content the check for empty cells would pass even if nothing had been written.
    fillColumn(*book, 1, 3, QStringLiteral("old"));
    app->setCellText(1, 1, QString());
    host::PastePlan plan;
    // An empty text is still a write and clears its cell, unlike a row the plan doesn't mention,
    // which keeps its content.
    plan.writes = {{2, 1, QString()}, {3, 1, QString()}};
    app->applyPaste(plan);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(cellType(*book, row, 1), CellContentType_EMPTY) << "row " << row;
}

TEST_F(CalcSheetTest, ScatteredWritesOutsideInsertedRowsLeaveTheCellsBetweenAlone)
{
    fillColumn(*book, 1, 10, QStringLiteral("old"));
    host::PastePlan plan;
    // No rows are inserted, so rows 3 to 5 between the writes hold old content. A single block
    // over rows 2 to 6 would overwrite them.
    plan.writes = {{2, 1, QStringLiteral("x")}, {6, 1, QStringLiteral("y")}};
    app->applyPaste(plan);
    EXPECT_EQ(cellText(*book, 2, 1), QStringLiteral("x"));
    // Rows 3 and 5 are the two ends of the gap, next to the written cells.
    EXPECT_EQ(cellText(*book, 3, 1), QStringLiteral("old3"));
    EXPECT_EQ(cellText(*book, 5, 1), QStringLiteral("old5"));
    EXPECT_EQ(cellText(*book, 6, 1), QStringLiteral("y"));
}

} // namespace
} // namespace nlw::calc::test
