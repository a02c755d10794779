#pragma once
// Groups the cell writes of a paste into rectangles that the Calc host writes with one call each.
// A rectangle may also cover cells the paste does not write, but only cells in the rows the paste
// inserts: those are empty, so writing them empty changes nothing.
#include "host/ExcelHost.h"

#include <QString>
#include <optional>
#include <vector>

namespace nlw::calc {

struct CellBlock {
    int top = 0;  // first row, from 1
    int left = 0; // first column, from 1
    int rows = 0;
    int columns = 0;
    // Row by row; nullopt marks a cell of an inserted row that the paste leaves empty.
    std::vector<std::optional<QString>> cells;
};

// The writes of the plan as blocks; a cell written twice keeps its last text, as when the writes
// run one after another.
std::vector<CellBlock> pasteBlocks(const host::PastePlan& plan);

} // namespace nlw::calc
