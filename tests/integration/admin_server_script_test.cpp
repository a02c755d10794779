// The stand-in server's reading of logic files: declarations, the file check and the lookup
// of a function list entry.
#include "LogicScript.h"

#include <gtest/gtest.h>

namespace {

using namespace nlw::admin;

TEST(LogicScript, DeclarationsKeepMarkerCaseNameAndArguments)
{
    const std::string text = "~ remark\n"
                             "  *Function GetRate (Rate, Year)  ~ trailing\r\n"
                             "    give 1\n"
                             "*ENDFUNCTION\n"
                             "\t*sub Calc()\n"
                             "*endsub\n"
                             "*FUNCTIONS NotOne()\n"
                             "*SUBTOTAL NotTwo()\n"
                             "*FUNCTION NoArguments\n"
                             "text *SUB NotAtStart()\n";
    const auto d = declarationsOf(text);
    // Stops here on a wrong count, since d[0] and d[1] are indexed below.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].marker, "*Function");
    EXPECT_EQ(d[0].name, "GetRate");
    EXPECT_EQ(d[0].arguments, "(Rate, Year)");
    // The line loses its indentation and the carriage return but keeps the trailing remark. The
    // arguments above end at the closing bracket.
    EXPECT_EQ(d[0].line, "*Function GetRate (Rate, Year)  ~ trailing");
    EXPECT_EQ(d[0].lineNumber, 2);
    EXPECT_EQ(d[1].marker, "*sub");
    EXPECT_EQ(d[1].name, "Calc");
    EXPECT_EQ(d[1].arguments, "()");
}

struct CheckCase {
    const char* name;
    const char* text;
    const char* result;
};

// GoogleTest picks this up for failure messages, which then show the case name instead of raw
// bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckLogicFile : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckLogicFile, ReportsTheFirstProblem)
{
    EXPECT_EQ(checkLogicFile(GetParam().text), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckLogicFile,
    ::testing::Values(
        CheckCase{"Balanced", "*FUNCTION A(x)\n*ENDFUNCTION\n*Sub B()\n*EndSub\n", "OK"},
        CheckCase{"Empty", "", "OK"},
        CheckCase{"WrongEnd", "*FUNCTION Seasonal(Month)\n give 1\n*ENDSUB\n",
                  "line 3: *ENDSUB closes *FUNCTION Seasonal (line 1)"},
        CheckCase{"EndWithoutBlock", "*ENDFUNCTION\n",
                  "line 1: *ENDFUNCTION without an open block"},
        CheckCase{"Nested", "*SUB A()\n*FUNCTION B()\n*ENDFUNCTION\n*ENDSUB\n",
                  "line 2: *FUNCTION B starts inside *SUB A (line 1)"},
        CheckCase{"LeftOpen", "*SUB A()\n", "*SUB A (line 1) is not closed by *ENDSUB"},
        CheckCase{"DeclaredTwice", "*SUB A()\n*ENDSUB\n*FUNCTION a(x)\n*ENDFUNCTION\n",
                  "line 3: a is declared twice (first on line 1)"},
        CheckCase{"NoArgumentList", "*FUNCTION Rate\n*ENDFUNCTION\n",
                  "line 1: declaration without a name and argument list"}));

struct FindCase {
    const char* entry;
    const char* found; // nullptr: none
};

void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << c.entry;
}

class FindDeclaration : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindDeclaration, ByTheFunctionListEntry)
{
    const auto d = declarationsOf("*FUNCTION GetRate(Rate, Year)\n*ENDFUNCTION\n"
                                  "*sub Calc()\n*endsub\n");
    const Declaration* found = findDeclaration(d, GetParam().entry);
    // A null expectation has to return early, because the comparison below would build on a null C
    // string.
    if (!GetParam().found) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, GetParam().found);
}

// The brackets of an entry may be empty although the declaration has arguments, the marker may be
// left out, and case and extra blanks do not matter. An empty entry finds nothing rather than the
// first declaration.
INSTANTIATE_TEST_SUITE_P(
    Entries, FindDeclaration,
    ::testing::Values(FindCase{"*FUNCTION GetRate()", "GetRate"}, FindCase{"*sub Calc()", "Calc"},
                      FindCase{"  *SUB   calc()  ", "Calc"}, FindCase{"GetRate", "GetRate"},
                      FindCase{"*FUNCTION Nope()", nullptr}, FindCase{"", nullptr}));

} // namespace
