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

// A repeated word counts once (in any case), and words beyond the sixteenth are not searched for,
// so a pasted text costs at most sixteen passes over the candidates.
TEST(SearchRanking, RepeatedWordsCountOnceAndAtMostSixteenAreSearched)
{
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("w%1").arg(i);
    const struct {
        QString query;
        QStringList words;
    } cases[] = {
        {QStringLiteral("Add add ADD x"), {"Add", "x"}},
        {QStringLiteral("\u00c4rger \u00e4rger"), {"\u00c4rger"}},
        {many.join(u' '), many.mid(0, 16)},
        {(QStringLiteral("a ") + QStringLiteral("b ").repeated(5000)).trimmed(), {"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchWords(c.query), c.words) << c.query.left(40).toStdString();
    // The seventeenth word and beyond decide nothing.
    const SearchTexts focus{"FOCUS.ADD", "", "", ""};
    const QString sixteen =
        QStringLiteral("f fo foc focu focus o oc ocu ocus c cu cus u us s focus.");
    ASSERT_EQ(searchWords(sixteen).size(), 16);
    EXPECT_GT(searchScore(searchWords(sixteen + " nowhere"), focus), 0);
    EXPECT_EQ(searchScore(searchWords(QStringLiteral("nowhere f")), focus), 0);
}

// Case is folded beyond ASCII as a case-insensitive comparison folds it.
TEST(SearchRanking, CaseIsFoldedBeyondAscii)
{
    const SearchTexts umlauts{"\u00dcBERTRAG.\u00c4NDERN", "", "Gr\u00fc\u00dfe", ""};
    EXPECT_EQ(searchScore(searchWords("\u00fcbertrag.\u00e4ndern"), umlauts), 100);
    EXPECT_EQ(searchScore(searchWords("GR\u00dc\u00dfE"), umlauts), 15);
}

} // namespace
} // namespace nlw::picker
