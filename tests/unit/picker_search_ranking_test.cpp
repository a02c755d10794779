// The search field's matching rule: every word must occur somewhere, in any case; the name
// counts most (whole, then leading, then anywhere), then the syntax, the category, the sample;
// equal matches keep their list order.
#include "picker/SearchRanking.h"

#include <gtest/gtest.h>

namespace nlw::picker {
namespace {

TEST(SearchRanking, EveryWordMustOccurInAnyCase)
{
    const SearchTexts focus{"FOCUS.ADD", "FOCUS.ADD <dimension>=<member>", "Focus",
                            "FOCUS.ADD A=R"};
    const struct {
        const char* query;
        bool matches;
    } cases[] = {
        {"focus.add", true}, {"ADD dimension", true}, {"  add   ", true}, {"add nothing", false},
        {"", false},         {"   ", false},          {"member", true},   {"a=r", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchScore(searchWords(QString::fromUtf8(c.query)), focus) > 0, c.matches)
            << c.query;
}

TEST(SearchRanking, NameBeforeSyntaxBeforeCategoryBeforeSampleAndStableOtherwise)
{
    const std::vector<SearchTexts> candidates = {
        {"B", "", "", "lev"},    // 0: sample
        {"C", "", "lev", ""},    // 1: category
        {"D", "lev", "", ""},    // 2: syntax
        {"ALEVX", "", "", ""},   // 3: inside the name
        {"LEVEL", "", "", ""},   // 4: leading
        {"LEV", "", "", ""},     // 5: whole name
        {"ZLEVZ", "", "", ""},   // 6: inside the name, after 3
        {"NONE", "x", "y", "z"}, // 7: nowhere
    };
    EXPECT_EQ(rankMatches(searchWords(QStringLiteral("Lev")), candidates),
              (std::vector<int>{5, 4, 3, 6, 2, 1, 0}));
}

} // namespace
} // namespace nlw::picker
