// Twips conversions and the 16-bit positions the dialogs hand each other.
#include "ui/Twips.h"

#include <gtest/gtest.h>

namespace nlw::ui {
namespace {

TEST(Twips, ConvertWithTheGivenDpi)
{
    // An inch has 1440 twips, so pixels = twips * dpi / 1440: 9390 * 96 / 1440 = 626.
    EXPECT_EQ(twipsToPixels(1440, 96), 96);
    EXPECT_EQ(twipsToPixels(15, 96), 1);
    EXPECT_EQ(twipsToPixels(9390, 96), 626);
    EXPECT_EQ(twipsToPixels(1440, 120), 120);
    EXPECT_DOUBLE_EQ(pixelsToTwips(96, 96), 1440.0);
    EXPECT_DOUBLE_EQ(pixelsToTwips(1, 120), 12.0);
}

TEST(Twips, PositionsRoundHalfToEvenInto16Bits)
{
    EXPECT_EQ(toTwips16(7590.0), 7590);
    // A tie goes to the even neighbour: 2.5 gives 2, while 3.5 gives 4.
    EXPECT_EQ(toTwips16(2.5), 2);
    EXPECT_EQ(toTwips16(3.5), 4);
    EXPECT_EQ(toTwips16(-2.5), -2);
    EXPECT_EQ(toTwips16(1234.4999), 1234);
    EXPECT_EQ(toTwips16(32767.4), 32767);
}

TEST(Twips, PositionsBeyond16BitsStayAtTheEnds)
{
    EXPECT_EQ(toTwips16(40000.0), 32767);
    EXPECT_EQ(toTwips16(-40000.0), -32768);
    // NaN is neither above nor below the range, so clamping alone would not settle it; the result
    // must be 0.
    EXPECT_EQ(toTwips16(std::nan("")), 0);
}

} // namespace
} // namespace nlw::ui
