// LGF06's Paste rule: name(value), both trimmed, and when a value is required.
#include "pages/LGF06Composition.h"

#include <gtest/gtest.h>

namespace nlw::pages {
namespace {

struct CallCase {
    const char* caption;
    const char* value;
    const char* optionBox; // the text of funcName
    const char* text;
    bool valueMissing;
};

class FunctionCallComposition : public ::testing::TestWithParam<CallCase> {};

TEST_P(FunctionCallComposition, ComposesTheCallAndTellsWhenAValueIsRequired)
{
    const CallCase& c = GetParam();
    const FunctionCall call =
        composeFunctionCall(QString::fromLatin1(c.caption), QString::fromLatin1(c.value),
                            QString::fromLatin1(c.optionBox));
    EXPECT_EQ(call.text, QString::fromLatin1(c.text));
    EXPECT_EQ(call.valueMissing, c.valueMissing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionCallComposition,
    ::testing::Values(
        CallCase{"GetRate", "", "Value : ()", "GetRate()", false},
        CallCase{"GetRate", "5", "Value : ()", "GetRate(5)", false},
        CallCase{"GetRate", "   ", "Value : (Rate, Year)", "GetRate()", true},
        CallCase{" GetRate ", " a  b ", "Value : (Rate)", "GetRate(a  b)", false},
        // Only the blanks around the whole box go: a blank before "()" needs a value.
        CallCase{"F", "", "Value :  ()", "F()", true},
        CallCase{"F", "", "  Value : ()  ", "F()", false},
        // No option text at all needs a value.
        CallCase{"F", "", "Value : ", "F()", true}, CallCase{"F", "", "", "F()", true},
        // "Value : " is removed in exact case, wherever it occurs.
        CallCase{"F", "", "value : ()", "F()", true}, CallCase{"F", "", "()", "F()", false},
        CallCase{"F", "", "Value : ()Value : ", "F()", false},
        // Every occurrence goes, also one inside the option text: what is left is "()".
        CallCase{"F", "", "Value : (Value : )", "F()", false},
        // Nothing is escaped, and only blanks are trimmed.
        CallCase{"F", "<&>\"", "Value : (x)", "F(<&>\")", false},
        CallCase{"F", "\t", "Value : (x)", "F(\t)", false},
        CallCase{"", "", "Value : ()", "()", false}));

} // namespace
} // namespace nlw::pages
