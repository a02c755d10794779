/*
 * Applies a paste one host call at a time: rows go in first, because the writes and the final
 * selection name cells as they lie after the insertion.
 */
#include "host/ExcelHost.h"

namespace nlw::host {

void Application::applyPaste(const PastePlan& plan)
{
    if (plan.insertCount > 0) {
        const int row = activeRow();
        const int column = activeColumn();
        selectCell(plan.insertAt, column);
        for (int i = 0; i < plan.insertCount; ++i)
            insertRowAtActiveCell();
        selectCell(row, column);
    }
    for (const auto& write : plan.writes)
        setCellText(write.row, write.column, write.text);
    if (plan.select)
        selectCell(plan.select->first, plan.select->second);
}

} // namespace nlw::host
