// How a paste's writes become blocks for the Calc host: one block where the gaps lie in
// inserted (empty) rows, separate blocks where a gap would overwrite existing content.
#include "host/calc/PasteBlocks.h"

#include <gtest/gtest.h>

namespace nlw::calc {
namespace {

host::PastePlan plan(int insertAt, int insertCount, std::vector<host::PastePlan::Write> writes)
{
    host::PastePlan p;
    p.insertAt = insertAt;
    p.insertCount = insertCount;
    p.writes = std::move(writes);
    return p;
}

TEST(PasteBlocksTest, SpacedBlockIsOneBlockAcrossItsInsertedGaps)
{
    const auto blocks = pasteBlocks(plan(5, 10, {{6, 2, "a"}, {8, 2, "b"}, {14, 2, "c"}}));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].top, 6);
    EXPECT_EQ(blocks[0].left, 2);
    EXPECT_EQ(blocks[0].rows, 9);
    EXPECT_EQ(blocks[0].columns, 1);
    EXPECT_EQ(blocks[0].cells[0], QStringLiteral("a"));
    EXPECT_FALSE(blocks[0].cells[1].has_value());
    EXPECT_EQ(blocks[0].cells[2], QStringLiteral("b"));
    EXPECT_EQ(blocks[0].cells[8], QStringLiteral("c"));
}

TEST(PasteBlocksTest, GapOverExistingRowsSplitsTheBlock)
{
    const auto blocks = pasteBlocks(plan(0, 0, {{2, 1, "x"}, {6, 1, "y"}, {7, 1, "z"}}));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].top, 2);
    EXPECT_EQ(blocks[0].rows, 1);
    EXPECT_EQ(blocks[1].top, 6);
    EXPECT_EQ(blocks[1].rows, 2);
}

TEST(PasteBlocksTest, GapReachingPastTheInsertedRowsSplitsTheBlock)
{
    // Rows 5 and 6 are inserted; row 7 is old content between the writes at 6 and 8.
    const auto blocks = pasteBlocks(plan(5, 2, {{5, 1, "a"}, {8, 1, "b"}}));
    EXPECT_EQ(blocks.size(), 2u);
}

TEST(PasteBlocksTest, CellWrittenTwiceKeepsItsLastText)
{
    const auto blocks = pasteBlocks(plan(3, 1, {{3, 1, "first"}, {4, 1, "x"}, {3, 1, "last"}}));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].cells[0], QStringLiteral("last"));
    EXPECT_EQ(blocks[0].cells[1], QStringLiteral("x"));
}

TEST(PasteBlocksTest, ColumnsGetBlocksOfTheirOwn)
{
    const auto blocks = pasteBlocks(plan(1, 2, {{1, 1, "a"}, {1, 2, "b"}, {2, 1, "c"}}));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].left, 1);
    EXPECT_EQ(blocks[0].rows, 2);
    EXPECT_EQ(blocks[1].left, 2);
}

TEST(PasteBlocksTest, NoWritesNoBlocks)
{
    EXPECT_TRUE(pasteBlocks(plan(1, 3, {})).empty());
}

} // namespace
} // namespace nlw::calc
