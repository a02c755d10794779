// The four layouts of SaveFuncWiz as one table: text, mode, start cell -> the whole sheet after
// the call, the selection and the caller's text. Each case also runs the algorithms step by
// step on a second sheet, and both must end in the same state.
#include "entry/clsZuLogicFuncWiz.h"
#include "host/memory/MemoryApplication.h"
#include "writer_steps.h"

#include <gtest/gtest.h>

using namespace nlw;
using namespace nlw::host;

namespace {

// Every sheet starts with B4 = r4, A5 = a5, B5 = r5 (the active cell), B6 = r6.
std::shared_ptr<MemoryWorksheet> startingSheet(const std::shared_ptr<MemoryApplication>& app)
{
    // The four texts show what moves: r4 above must stay put, a5 beside the start cell shows that
    // whole rows are shifted and not just column B, and r6 shows what happens below.
    auto sheet = app->newWorkbook()->activeWorksheet();
    // The arguments are row, then column, so (4, 2) is B4.
    sheet->setCellText(4, 2, "r4");
    sheet->setCellText(5, 1, "a5");
    sheet->setCellText(5, 2, "r5");
    sheet->setCellText(6, 2, "r6");
    sheet->select(5, 2);
    return sheet;
}

struct LayoutCase {
    // Also used as the GoogleTest name of the case, so it has to be unique and may hold only
    // letters, digits and underscores.
    const char* name;
    const char16_t* text;
    // Compared as an exact string: " 1" and "01" are not mode "1" and fall back to the one-cell
    // layout.
    const char* mode;
    // Cells are listed row by row, with line feeds shown as \n. Empty cells are left out, so a
    // cleared B5 shows by its absence.
    std::vector<const char*> expected; // snapshot(), active cell last
    // nullptr and u"" differ: the second says that the caller's text must end up empty, as it does
    // in mode "2" when the text is a lone tab.
    const char16_t* textAfter;         // nullptr: unchanged
};

// GoogleTest finds this overload through the namespace of LayoutCase. Without it a failing case
// would be printed as raw bytes instead of its name.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriterLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WriterLayout, WritesTheSheetAsTheLayoutSays)
{
    const LayoutCase& c = GetParam();
    // Kept apart from the working copy, because SaveFuncWiz may change the string it is given.
    const QString original = QString::fromUtf16(c.text);
    QStringList expected;
    for (const char* cell : c.expected)
        expected << QString::fromUtf8(cell);

    auto app = MemoryApplication::create();
    auto sheet = startingSheet(app);
    QString text = original;
    clsZuLogicFuncWiz wiz;
    EXPECT_EQ(wiz.SaveFuncWiz(text, QString::fromLatin1(c.mode), nullptr, sheet), QString());
    EXPECT_EQ(writersteps::snapshot(*sheet), expected);
    // Only mode "2" changes the text: "X\nY\tZ" comes back as "X/YZ".
    EXPECT_EQ(text, c.textAfter ? QString::fromUtf16(c.textAfter) : original);

    // An empty text in modes "1" and "3" is where the plain algorithm would select column 0;
    // there the writer deliberately does nothing, so the step-by-step run is not comparable.
    const bool emptySelect = original.isEmpty() && (QLatin1String(c.mode) == QLatin1String("1") ||
                                                    QLatin1String(c.mode) == QLatin1String("3"));
    if (emptySelect)
        return;
    // saveFuncWizStepByStep gets an application and no sheet, so the start sheet has to be the
    // active one there. An application of its own keeps this run away from the first result.
    auto stepApp = MemoryApplication::create();
    auto stepSheet = startingSheet(stepApp);
    QString stepText = original;
    writersteps::saveFuncWizStepByStep(*stepApp, stepText, QString::fromLatin1(c.mode));
    EXPECT_EQ(writersteps::snapshot(*stepSheet), expected);
    EXPECT_EQ(stepText, text);
}

// With n pieces, mode "1" inserts 2n + 4 rows: "P1/P2" moves r5 from row 5 to 13. The last piece
// goes just above the moved start row, and the selection is row 13 throughout. Mode "2" inserts
// one row per piece. Mode "3" inserts n - 1 rows, so the last line overwrites r5, and normally
// selects the row below it; a leading line feed is the exception, as "\nB" ends on B6. A leading
// slash adds no piece, but a trailing one adds an empty piece.
INSTANTIATE_TEST_SUITE_P(
    Modes, WriterLayout,
    ::testing::Values(
        // One cell: the whole text, the cell below becomes active.
        LayoutCase{"OneCell", u"A", "0", {"B4=r4", "A5=a5", "B5=A", "B6=r6", "@B6"}, nullptr},
        LayoutCase{"OneCellKeepsLineFeeds",
                   u"L1\nL2/x",
                   "0",
                   {"B4=r4", "A5=a5", "B5=L1\\nL2/x", "B6=r6", "@B6"},
                   nullptr},
        LayoutCase{"OneCellFormulaStaysText",
                   u"=A1",
                   "0",
                   {"B4=r4", "A5=a5", "B5==A1", "B6=r6", "@B6"},
                   nullptr},
        LayoutCase{"OneCellEmptyClears", u"", "0", {"B4=r4", "A5=a5", "B6=r6", "@B6"}, nullptr},
        LayoutCase{"ModeWithBlankIsOneCell",
                   u"P1/P2",
                   " 1",
                   {"B4=r4", "A5=a5", "B5=P1/P2", "B6=r6", "@B6"},
                   nullptr},
        LayoutCase{"ModeWithZeroIsOneCell",
                   u"P1/P2",
                   "01",
                   {"B4=r4", "A5=a5", "B5=P1/P2", "B6=r6", "@B6"},
                   nullptr},
        LayoutCase{
            "UnknownModeIsOneCell", u"x", "4", {"B4=r4", "A5=a5", "B5=x", "B6=r6", "@B6"}, nullptr},
        // Spaced block.
        LayoutCase{"SpacedOnePiece",
                   u"P1",
                   "1",
                   {"B4=r4", "B10=P1", "A11=a5", "B11=r5", "B12=r6", "@B13"},
                   nullptr},
        LayoutCase{"SpacedTwoPieces",
                   u"P1/P2",
                   "1",
                   {"B4=r4", "B6=P1", "B12=P2", "A13=a5", "B13=r5", "B14=r6", "@B13"},
                   nullptr},
        LayoutCase{"SpacedThreePieces",
                   u"P1/P2/P3",
                   "1",
                   {"B4=r4", "B6=P1", "B8=P2", "B14=P3", "A15=a5", "B15=r5", "B16=r6", "@B13"},
                   nullptr},
        LayoutCase{"SpacedLeadingSlash",
                   u"/A",
                   "1",
                   {"B4=r4", "B10=A", "A11=a5", "B11=r5", "B12=r6", "@B13"},
                   nullptr},
        LayoutCase{"SpacedTrailingSlash",
                   u"A/",
                   "1",
                   {"B4=r4", "B6=A", "A13=a5", "B13=r5", "B14=r6", "@B13"},
                   nullptr},
        LayoutCase{"SpacedLineFeedIsNotSpecial",
                   u"a\nb",
                   "1",
                   {"B4=r4", "B10=a\\nb", "A11=a5", "B11=r5", "B12=r6", "@B13"},
                   nullptr},
        LayoutCase{"SpacedEmptyDoesNothing",
                   u"",
                   "1",
                   {"B4=r4", "A5=a5", "B5=r5", "B6=r6", "@B5"},
                   nullptr},
        // Inserted rows.
        LayoutCase{"RowsLineFeedAndTab",
                   u"X\nY\tZ",
                   "2",
                   {"B4=r4", "B5=X", "B6=YZ", "A7=a5", "B7=r5", "B8=r6", "@B5"},
                   u"X/YZ"},
        LayoutCase{"RowsLeadingSlash",
                   u"/A",
                   "2",
                   {"B4=r4", "B5=A", "A6=a5", "B6=r5", "B7=r6", "@B5"},
                   nullptr},
        LayoutCase{"RowsTrailingSlash",
                   u"A/",
                   "2",
                   {"B4=r4", "B5=A", "A7=a5", "B7=r5", "B8=r6", "@B5"},
                   nullptr},
        LayoutCase{"RowsKeepCarriageReturn",
                   u"a\rb/c",
                   "2",
                   {"B4=r4", "B5=a\\rb", "B6=c", "A7=a5", "B7=r5", "B8=r6", "@B5"},
                   nullptr},
        LayoutCase{
            "RowsOnlyTabDoesNothing", u"\t", "2", {"B4=r4", "A5=a5", "B5=r5", "B6=r6", "@B5"}, u""},
        LayoutCase{
            "RowsEmptyDoesNothing", u"", "2", {"B4=r4", "A5=a5", "B5=r5", "B6=r6", "@B5"}, nullptr},
        // Lines from the active cell.
        LayoutCase{"LinesTwo",
                   u"L1\nL2",
                   "3",
                   {"B4=r4", "B5=L1", "A6=a5", "B6=L2", "B7=r6", "@B7"},
                   nullptr},
        LayoutCase{"LinesThree",
                   u"L1\nL2\nL3",
                   "3",
                   {"B4=r4", "B5=L1", "B6=L2", "A7=a5", "B7=L3", "B8=r6", "@B8"},
                   nullptr},
        LayoutCase{"LinesTrailingLineFeedClearsTheActiveCell",
                   u"A\n",
                   "3",
                   {"B4=r4", "B5=A", "A6=a5", "B7=r6", "@B7"},
                   nullptr},
        LayoutCase{"LinesLeadingLineFeed",
                   u"\nB",
                   "3",
                   {"B4=r4", "A6=a5", "B6=B", "B7=r6", "@B6"},
                   nullptr},
        LayoutCase{"LinesEmptyMiddleLine",
                   u"A\n\nB",
                   "3",
                   {"B4=r4", "B5=A", "A7=a5", "B7=B", "B8=r6", "@B8"},
                   nullptr},
        LayoutCase{"LinesOneLine",
                   u"one/two",
                   "3",
                   {"B4=r4", "A5=a5", "B5=one/two", "B6=r6", "@B6"},
                   nullptr},
        LayoutCase{"LinesEmptyDoesNothing",
                   u"",
                   "3",
                   {"B4=r4", "A5=a5", "B5=r5", "B6=r6", "@B5"},
                   nullptr}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Every short text over the special characters, in every layout and at two start cells: the
// planned paste and the step-by-step algorithms end in the same sheet.
TEST(WriterPlan, EndsLikeTheStepByStepAlgorithmsForEveryShortText)
{
    // One ordinary letter plus the characters that a layout may split at, drop or keep.
    const QString alphabet = QStringLiteral("a/\n\t\r");
    QStringList texts;
    texts << QString();
    // Holds the texts of the length reached so far; each round extends every one of them by each
    // of the five characters.
    QStringList frontier = texts;
    for (int length = 1; length <= 4; ++length) {
        QStringList next;
        for (const QString& t : frontier)
            for (QChar ch : alphabet)
                next << t + ch;
        // After four rounds there are 1 + 5 + 25 + 125 + 625 = 781 texts, the empty one included.
        texts << next;
        frontier = next;
    }
    // "x" stands for an unknown mode, which must behave like "0".
    const QStringList modes = {"0", "1", "2", "3", "x"};
    int compared = 0;
    for (const QString& mode : modes) {
        for (const QString& original : texts) {
            // The same exclusion as in WriterLayout: for an empty text the step-by-step run would
            // select column 0 in these two modes.
            if (original.isEmpty() && (mode == "1" || mode == "3"))
                continue;
            // Row 1 has nothing above it, so inserted rows shift all four starting texts; row 5
            // has filled cells on both sides.
            for (int startRow : {1, 5}) {
                // Both sheets are built anew for each combination, because every run may insert
                // rows and move the selection.
                auto planApp = MemoryApplication::create();
                auto planSheet = startingSheet(planApp);
                // Replaces the selection of B5 made by startingSheet.
                planSheet->select(startRow, 2);
                auto stepApp = MemoryApplication::create();
                auto stepSheet = startingSheet(stepApp);
                stepSheet->select(startRow, 2);

                QString planText = original;
                QString stepText = original;
                // A temporary object for each call, so nothing can carry over from one text to the
                // next.
                clsZuLogicFuncWiz().SaveFuncWiz(planText, mode, nullptr, planSheet);
                writersteps::saveFuncWizStepByStep(*stepApp, stepText, mode);
                // This compares the two ways of writing with each other, not with fixed results;
                // the table above pins those down. ASSERT stops at the first difference instead of
                // reporting thousands.
                ASSERT_EQ(writersteps::snapshot(*planSheet), writersteps::snapshot(*stepSheet))
                    << "mode " << mode.toStdString() << " text "
                    << writersteps::snapshot(*planSheet).join(' ').toStdString();
                ASSERT_EQ(planText, stepText);
                ++compared;
            }
        }
    }
    // Guards against loops or a skip condition that let nothing through. As they stand, 5 modes,
    // 781 texts and 2 rows, less the 4 skipped pairs, make 7806 comparisons.
    EXPECT_GT(compared, 0);
}

} // namespace
