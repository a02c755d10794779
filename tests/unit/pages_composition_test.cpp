// The pages' composition rules and LGF02's layout rules, without widgets.
#include "pages/PageKind.h"
#include "pages/StatementComposition.h"
#include "pages/StatementNumbers.h"
#include "pages/ValueRowsLayout.h"

#include <gtest/gtest.h>

namespace nlw::pages {
namespace {

// Checks how the pages compose statement text, then how value rows are laid out, scrolled and
// counted. Each row of the single-entry table passes through run, which picks the composing
// function by page, and the test compares both the text and the flag saying that the sample was
// taken. The multi-assignment rule gets its rows directly. The layout tests feed a highest row
// index in and check positions and scroll range, and the focus tests take such a range as their
// limit.
struct SingleCase {
    const char* what;
    PageKind page;
    const char* name;
    const char* separator;
    const char* input1;
    // Read for LGF04 only, where input1 is the dimension and this is the member.
    const char* input2;
    const char* sample;
    // True when the outcome is the trimmed sample instead of a composed text.
    bool useSample;
    const char* text;
};

PasteOutcome run(const SingleCase& c)
{
    const QString name = QString::fromUtf8(c.name);
    const QString sep = QString::fromUtf8(c.separator);
    const QString in1 = QString::fromUtf8(c.input1);
    const QString in2 = QString::fromUtf8(c.input2);
    const QString sample = QString::fromUtf8(c.sample);
    switch (c.page) {
    case PageKind::LGF01:
        return pasteLGF01(name, sep, in1, sample);
    case PageKind::LGF03:
        return pasteLGF03(name, sep, in1, sample);
    case PageKind::LGF04:
        return pasteLGF04(name, sep, in1, in2, sample);
    // Any page not named above lands here, so a table row for another page kind would be checked
    // against the LGF05 rule. LGF05 takes no separator, as it always puts one blank after the
    // name.
    default:
        return pasteLGF05(name, in1, sample);
    }
}

class SingleEntryRule : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleEntryRule, ComposesOrFallsBackToTheSample)
{
    const SingleCase& c = GetParam();
    const PasteOutcome outcome = run(c);
    EXPECT_EQ(outcome.useSample, c.useSample) << c.what;
    EXPECT_EQ(outcome.text, QString::fromUtf8(c.text)) << c.what;
}

// The sample is taken only when every input is blank and the sample itself is not. For LGF04, " "
// and "" with sample " S x " give "S x", while a member alone is enough to compose "Scope =E100".
// With a blank sample the name and separator are still written, as in "Scope=".
const SingleCase SingleCases[] = {
    {"LGF01 trims the value", PageKind::LGF01, "Scope", "=", " Actual ", "", "", false,
     "Scope=Actual"},
    {"LGF03 keeps inner blanks", PageKind::LGF03, "Scope", "=", "A + B", "", "", false,
     "Scope=A + B"},
    {"LGF04 dimension and member", PageKind::LGF04, "Scope", "=", "Entity", "E100", "", false,
     "Scope Entity=E100"},
    {"LGF05 blank between", PageKind::LGF05, "Scope", "", "12", "", "", false, "Scope 12"},
    {"LGF01 empty, no sample", PageKind::LGF01, "Scope", "=", "", "", "", false, "Scope="},
    {"LGF01 empty, blank sample", PageKind::LGF01, "Scope", "=", "  ", "", "   ", false, "Scope="},
    {"LGF05 empty keeps trailing blank", PageKind::LGF05, "Scope", "", "", "", "", false, "Scope "},
    {"LGF04 member only", PageKind::LGF04, "Scope", "=", "", "E100", "S", false, "Scope =E100"},
    {"LGF04 dimension only", PageKind::LGF04, "Scope", "=", "Entity", "", "S", false,
     "Scope Entity="},
    {"LGF04 both empty, no sample", PageKind::LGF04, "Scope", "=", "", "", "", false, "Scope ="},
    {"LGF04 both empty, sample", PageKind::LGF04, "Scope", "=", " ", "", " S x ", true, "S x"},
    {"name trimmed", PageKind::LGF03, "  Scope ", "=", "v", "", "", false, "Scope=v"},
    {"blank-only input takes the sample", PageKind::LGF03, "Scope", "=", "   ", "", "Scope=1", true,
     "Scope=1"},
    {"localised separator", PageKind::LGF01, "Scope", " := ", "x", "", "", false, "Scope:=x"},
    {"tabs are content, not blanks", PageKind::LGF05, "Scope", "", "\t", "", "S", false,
     "Scope \t"},
};
INSTANTIATE_TEST_SUITE_P(Pages, SingleEntryRule, ::testing::ValuesIn(SingleCases));

TEST(MultiAssignmentRule, JoinsCompleteRowsAndDropsTheRest)
{
    // The Time row has no member and vanishes without leaving a stray comma, and " Account " is
    // trimmed before joining.
    const std::vector<AssignmentRow> rows = {
        {QStringLiteral("Entity"), QStringLiteral("="), QStringLiteral("E1")},
        {QStringLiteral("Time"), QStringLiteral("="), QString()},
        {QStringLiteral(" Account "), QStringLiteral("="), QStringLiteral("A1")},
    };
    EXPECT_EQ(pasteLGF02(QStringLiteral("Alloc"), rows, QString()),
              (PasteOutcome{false, QStringLiteral("Alloc Entity=E1, Account=A1")}));
    // One complete row is enough to keep the sample out.
    EXPECT_EQ(pasteLGF02(QStringLiteral(" Alloc "), {rows[0]}, QStringLiteral("S")),
              (PasteOutcome{false, QStringLiteral("Alloc Entity=E1")}));
}

TEST(MultiAssignmentRule, WithoutACompleteRowDeliversTheNameOrTheSample)
{
    // One row lacks the member, the other the dimension; either gap makes a row incomplete.
    const std::vector<AssignmentRow> halves = {
        {QStringLiteral("Entity"), QStringLiteral("="), QString()},
        {QString(), QStringLiteral("="), QStringLiteral("E1")},
    };
    // The name stands alone here with no trailing blank, unlike LGF05, which gives "Scope " for an
    // empty value.
    EXPECT_EQ(pasteLGF02(QStringLiteral("Alloc"), halves, QString()),
              (PasteOutcome{false, QStringLiteral("Alloc")}));
    EXPECT_EQ(pasteLGF02(QStringLiteral("Alloc"), halves, QStringLiteral(" Alloc X=1 ")),
              (PasteOutcome{true, QStringLiteral("Alloc X=1")}));
    EXPECT_EQ(pasteLGF02(QStringLiteral("Alloc"), {}, QString()),
              (PasteOutcome{false, QStringLiteral("Alloc")}));
}

TEST(MultiAssignmentRule, UsesEachRowsOwnSeparator)
{
    // The first separator is trimmed to ":" and the second row keeps "=", so one row's separator
    // does not carry over to the next.
    const std::vector<AssignmentRow> rows = {
        {QStringLiteral("A"), QStringLiteral(" : "), QStringLiteral("1")},
        {QStringLiteral("B"), QStringLiteral("="), QStringLiteral("2")},
    };
    EXPECT_EQ(pasteLGF02(QStringLiteral("S"), rows, QString()).text, QStringLiteral("S A:1, B=2"));
}

// n is the highest row index, not a count, so n = 4 means five rows. The expected numbers follow
// from it: lastTop = 100 + 450 * n, canvasHeight = lastTop + 1000 and scrollMax = canvasHeight -
// 2000. For n = 4 that is 1900, 2900 and 900.
struct LayoutCase {
    int n;
    int lastTop;
    int canvasHeight;
    int scrollMax;
};

class ValueRowsLayoutRule : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ValueRowsLayoutRule, PlacesRowsAndSizesCanvasAndScrollRange)
{
    const LayoutCase c = GetParam();
    const ValueRowsLayout layout = layoutValueRows(c.n);
    // Must stop the test on a mismatch, because front and back are undefined on an empty vector.
    ASSERT_EQ(layout.rowTops.size(), static_cast<size_t>(c.n + 1));
    EXPECT_EQ(layout.rowTops.front(), 100);
    EXPECT_EQ(layout.rowTops.back(), c.lastTop);
    EXPECT_EQ(layout.canvasHeight, c.canvasHeight);
    EXPECT_EQ(layout.scrollMax, c.scrollMax);
    EXPECT_EQ(layout.labelLeft, 0);
    EXPECT_EQ(layout.dimensionLeft, 2015);
    EXPECT_EQ(layout.separatorLeft, 4890);
    EXPECT_EQ(layout.memberLeft, 5245);
}

// Below n = 2 scrollMax is negative, at 2 it is exactly 0. At n = 70 every value still fits in 16
// signed bits; at 71 the canvas height of 33050 is the first to pass 32767.
INSTANTIATE_TEST_SUITE_P(
    Rows, ValueRowsLayoutRule,
    ::testing::Values(LayoutCase{0, 100, 1100, -900}, LayoutCase{1, 550, 1550, -450},
                      LayoutCase{2, 1000, 2000, 0}, LayoutCase{4, 1900, 2900, 900},
                      LayoutCase{70, 31600, 32600, 30600},
                      // Beyond 16 bits the rows go on with no wrap-around.
                      LayoutCase{71, 32050, 33050, 31050}, LayoutCase{200, 90100, 91100, 89100}));

TEST(ValueRowsLayoutRule, NoRowBelowZero)
{
    // With no rows there is no last top to build on, so the canvas is the bare 1000 and scrollMax
    // is 1000 - 2000.
    const ValueRowsLayout layout = layoutValueRows(-1);
    EXPECT_TRUE(layout.rowTops.empty());
    EXPECT_EQ(layout.canvasHeight, 1000);
    EXPECT_EQ(layout.scrollMax, -1000);
}

TEST(FocusScrollRule, FirstFourRowsNeverScroll)
{
    // The range of 4950 leaves plenty of room, so the missing value comes from the index alone.
    for (int index = 0; index <= 3; ++index)
        EXPECT_FALSE(focusScrollValue(index, 4950).has_value()) << index;
}

TEST(FocusScrollRule, StaysInsideTheScrollRange)
{
    // Both asked-for values fit 500 for each row past index 3: row 4 asks for 500, row 13 for
    // 5000. The result is then held inside the range.
    EXPECT_EQ(focusScrollValue(4, 900), 500);
    // n = 13: row 13 asks for 5000, the bar ends at 4950.
    EXPECT_EQ(focusScrollValue(13, layoutValueRows(13).scrollMax), 4950);
    // A bar that runs from 0 down to -450 cannot go up to 500.
    EXPECT_EQ(focusScrollValue(4, -450), 0);
    // A negative scrollMax becomes the lower end and 0 the upper, so the range stays ordered for
    // clamping.
    EXPECT_EQ(scrollLowest(-900), -900);
    EXPECT_EQ(scrollHighest(-900), 0);
}

TEST(RecordCount, IsA16BitWholeNumberHalvesToEven)
{
    EXPECT_EQ(recordCount(QStringLiteral("3")), 3);
    // Rounding half up would give 3 here; 3.5 goes to 4 under either rule, so this line tells them
    // apart.
    EXPECT_EQ(recordCount(QStringLiteral("2.5")), 2);
    EXPECT_EQ(recordCount(QStringLiteral("3.5")), 4);
    EXPECT_EQ(recordCount(QStringLiteral("-1")), -1);
    // Too large a number stops at the 16-bit maximum instead of wrapping, and text that is no
    // number counts as 0.
    EXPECT_EQ(recordCount(QStringLiteral("99999")), 32767);
    EXPECT_EQ(recordCount(QStringLiteral("x")), 0);
    EXPECT_EQ(recordCount(QString()), 0);
}

} // namespace
} // namespace nlw::pages
