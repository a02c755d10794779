/*
 * Checks that nlw::trimBlanks strips the space character alone, and only at the two ends. Each
 * TrimCase is built into QStrings from UTF-16 and compared exactly, so " \na\r\n " must lose its
 * two outer spaces yet keep "\na\r\n".
 */
#include "base/Trim.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
    const char16_t* input;
    const char16_t* expected;
};

class TrimBlanks : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimBlanks, RemovesOnlyLeadingAndTrailingSpaces)
{
    const auto& c = GetParam();
    EXPECT_EQ(nlw::trimBlanks(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimBlanks,
                         ::testing::Values(TrimCase{u"", u""}, TrimCase{u"   ", u""},
                                           TrimCase{u"  a b  ", u"a b"},
                                           TrimCase{u"\ta\t", u"\ta\t"},
                                           TrimCase{u" \na\r\n ", u"\na\r\n"},
                                           TrimCase{u"x", u"x"}));

} // namespace
