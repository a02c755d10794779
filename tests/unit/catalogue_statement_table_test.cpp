// The catalogue's statement table ranks as the search rule says (the same rule the picker applies
// to the functions it holds), counted out rather than sorted: best first, list order within a
// score, and a limit keeps the best ones only.
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueSearch.h"
#include "picker/SearchRanking.h"

#include "TempFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nlw::catalogue {
namespace {

TEST(StatementTable, RanksAsTheSearchRuleInEveryLimit)
{
    clearCatalogueCache();
    QTemporaryDir dir;
    QByteArray categories = "<c><cat name=\"Levels\">";
    QByteArray descriptions = "<d>";
    const char* names[] = {"B", "C", "LEV", "ALEVX", "LEVEL", "D", "ZLEVZ", "NONE", "LEV.UP"};
    for (const char* name : names) {
        categories += QByteArray("<s>") + name + "</s>";
        descriptions += QByteArray("<s n=\"") + name + "\"><parmCnt>1</parmCnt><Formular>" +
                        (name[0] == 'D' ? "lev" : "x") + "</Formular><SampleCode>" +
                        (name[0] == 'B' ? "Lev" : "y") + "</SampleCode></s>";
    }
    categories += "</cat><cat name=\"lev\"><s>C</s></cat></c>";
    nlw::testing::writeFile(dir.filePath("NorvoLogicCatg.xml"), categories);
    nlw::testing::writeFile(dir.filePath("NorvoLogicDesc.xml"), descriptions + "</d>");
    const auto table = statementTable(CatalogueReader(dir.path()));
    ASSERT_NE(table, nullptr);

    std::vector<picker::SearchTexts> texts;
    for (const auto& row : table->rows())
        texts.push_back({table->name(row), QString::fromUtf8(table->view(row.foldedSyntax)),
                         table->categoryTitle(row),
                         QString::fromUtf8(table->view(row.foldedSample))});
    for (const char* query : {"Lev", "lev x", "LEV.", "y", "nothing", "c lev"}) {
        SCOPED_TRACE(query);
        const QStringList words = picker::searchWords(QString::fromLatin1(query));
        std::vector<std::uint32_t> expected;
        for (const int i : picker::rankMatches(words, texts))
            expected.push_back(std::uint32_t(i));
        EXPECT_EQ(table->rank(words), expected);
        for (std::size_t limit = 0; limit <= expected.size(); ++limit)
            EXPECT_EQ(table->rank(words, limit),
                      std::vector<std::uint32_t>(expected.begin(), expected.begin() + limit));
    }
}

} // namespace
} // namespace nlw::catalogue
