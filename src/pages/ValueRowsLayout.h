#pragma once
// Where LGF02 puts its value rows, how high its canvas is, the range of its scroll bar and
// where the focus rule scrolls to: the layout rules without widgets. All values in twips.
//
// The rows are laid out with 32-bit coordinates. Up to 70 rows after row 0 every value fits
// the 16 bits the page's design keeps them in, and the results are the same; beyond that the
// rows simply go on, instead of wrapping around.
#include <optional>
#include <vector>

namespace nlw::pages {

struct ValueRowWidths {
    int label = 1815;     // funcName(i)
    int dimension = 2775; // dimName(i)
    int separator = 255;  // txtEqu(i)
};

struct ValueRowsLayout {
    std::vector<int> rowTops; // top of row i, i = 0..n
    int labelLeft = 0;
    int dimensionLeft = 0;
    int separatorLeft = 0;
    int memberLeft = 0;
    int canvasHeight = 0;
    int scrollMax = 0; // may lie below the minimum 0: the bar then runs from 0 down to it
};

// Rows 0..lastRow (none when lastRow is below 0).
ValueRowsLayout layoutValueRows(int lastRow, ValueRowWidths widths = {});

// The values the scroll bar can take: from the smaller to the larger of 0 and its maximum.
int scrollLowest(int scrollMax);
int scrollHighest(int scrollMax);

// The scroll value the focus entering dimName(index) asks for, kept inside the bar's range;
// nothing for the first four rows.
std::optional<int> focusScrollValue(int index, int scrollMax);

} // namespace nlw::pages
