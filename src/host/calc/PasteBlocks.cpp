/*
 * Sorts the writes into nested maps by column and row, then walks each column downwards and grows
 * one-column blocks. The result is therefore ordered by column, then by top row.
 */
#include "host/calc/PasteBlocks.h"

#include <map>

namespace nlw::calc {

std::vector<CellBlock> pasteBlocks(const host::PastePlan& plan)
{
    // column -> row -> last text written there
    std::map<int, std::map<int, QString>> byColumn;
    for (const auto& write : plan.writes)
        byColumn[write.column][write.row] = write.text;

    auto inserted = [&plan](int row) {
        return plan.insertCount > 0 && row >= plan.insertAt &&
               row < plan.insertAt + plan.insertCount;
    };
    std::vector<CellBlock> blocks;
    for (const auto& [column, rows] : byColumn) {
        CellBlock* open = nullptr;
        int lastRow = 0;
        for (const auto& [row, text] : rows) {
            bool joins = open != nullptr;
            // Writes in rows 3 and 6 join only if rows 4 and 5 were both inserted; directly
            // adjacent rows skip this loop and join.
            for (int gap = lastRow + 1; joins && gap < row; ++gap)
                joins = inserted(gap);
            if (joins) {
                for (int gap = lastRow + 1; gap < row; ++gap)
                    open->cells.emplace_back(std::nullopt);
            } else {
                blocks.push_back(CellBlock{row, column, 0, 1, {}});
                // This pointer stays valid because blocks grows only here, where it is replaced at
                // once.
                open = &blocks.back();
            }
            open->cells.emplace_back(text);
            open->rows = row - open->top + 1;
            lastRow = row;
        }
    }
    return blocks;
}

} // namespace nlw::calc
