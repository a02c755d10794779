/*
 * Computes twip positions for a column of value rows and turns a focused row's index into a scroll
 * value within the bar's range.
 */
#include "pages/ValueRowsLayout.h"

#include <algorithm>

namespace nlw::pages {

ValueRowsLayout layoutValueRows(int lastRow, ValueRowWidths widths)
{
    ValueRowsLayout layout;
    constexpr int canvasLeft = 0;
    constexpr int canvasTop = 0;
    layout.labelLeft = canvasLeft;
    layout.dimensionLeft = canvasLeft + widths.label + 200;
    layout.separatorLeft = canvasLeft + widths.label + widths.dimension + 300;
    layout.memberLeft = canvasLeft + widths.label + widths.dimension + widths.separator + 400;
    for (int i = 0; i <= lastRow; ++i)
        layout.rowTops.push_back(canvasTop + 100 + 450 * i);
    const int lastTop = layout.rowTops.empty() ? 0 : layout.rowTops.back();
    layout.canvasHeight = lastTop + 1000;
    // Negative for short lists: a single row has its top at 100, which gives -900.
    layout.scrollMax = lastTop - 1000;
    return layout;
}

int scrollLowest(int scrollMax)
{
    return std::min(0, scrollMax);
}
int scrollHighest(int scrollMax)
{
    return std::max(0, scrollMax);
}

std::optional<int> focusScrollValue(int index, int scrollMax)
{
    if (index <= 3)
        return std::nullopt;
    const int wanted = (index - 3) * 500;
    // std::clamp needs ordered bounds, which a negative maximum would otherwise reverse. With 13
    // as last row, index 13 wants 5000 but gets 4950.
    return std::clamp(wanted, scrollLowest(scrollMax), scrollHighest(scrollMax));
}

} // namespace nlw::pages
