/*
 * Turns 1-based cell addresses into the 0-based rows of RowStore and puts the sheet's rules in
 * front of it. Writes run their address and protection checks before they touch the rows or the
 * revision, so a refused write leaves no trace. Reads skip the checks and show an unfilled cell as
 * an empty value. The sheet reaches the application through its workbook, which it does not keep
 * alive.
 */
#include "host/memory/MemoryWorksheet.h"

#include "host/memory/CellReference.h"
#include "host/memory/MemoryWorkbook.h"

#include <algorithm>

namespace nlw::host {

MemoryWorksheet::MemoryWorksheet(std::weak_ptr<MemoryWorkbook> workbook, QString name)
    : workbook_(std::move(workbook)), name_(std::move(name))
{
}

std::shared_ptr<Workbook> MemoryWorksheet::workbook() const
{
    return workbook_.lock();
}

std::shared_ptr<Application> MemoryWorksheet::application() const
{
    auto book = workbook_.lock();
    // A closed workbook may still be alive through another pointer, so the open flag is tested as
    // well as the lock.
    if (!book || !book->isOpen())
        throw AutomationError(
            QStringLiteral("The worksheet \"%1\" belongs to a workbook that has been closed.")
                .arg(name_));
    return book->parent();
}

void MemoryWorksheet::checkCell(int row, int column, const char* operation)
{
    if (row < 1 || row > MaxSheetRows || column < 1 || column > MaxSheetColumns)
        throw AutomationError(
            QStringLiteral("%1: row %2, column %3 is outside the sheet (rows 1 to %4, "
                           "columns 1 to %5).")
                .arg(QString::fromLatin1(operation))
                .arg(row)
                .arg(column)
                .arg(MaxSheetRows)
                .arg(MaxSheetColumns));
}

void MemoryWorksheet::checkWritable(const char* operation) const
{
    if (protected_)
        throw AutomationError(
            QStringLiteral("%1: the sheet \"%2\" is protected; unprotect it to change it.")
                .arg(QString::fromLatin1(operation), name_));
}

void MemoryWorksheet::checkInsert(int row, int count) const
{
    checkWritable("Insert");
    checkCell(row, 1, "Insert");
    if (count < 0)
        throw AutomationError(QStringLiteral("Insert: a negative number of rows."));
    const int used = usedRowCount();
    // Rows inserted below the last used one move nothing and need no room. The sum is a long long
    // because used + count could overflow an int.
    if (row <= used && static_cast<long long>(used) + count > MaxSheetRows)
        throw AutomationError(
            QStringLiteral("Insert: the rows would push filled cells off the end of the sheet "
                           "\"%1\" (row %2).")
                .arg(name_)
                .arg(MaxSheetRows));
}

CellValue MemoryWorksheet::cell(int row, int column) const
{
    // An index outside the store comes back as nullptr, which reads as an empty cell.
    const Row* r = rows_.row(row - 1);
    if (!r)
        return CellValue();
    const CellValue* value = r->find(column);
    return value ? *value : CellValue();
}

void MemoryWorksheet::setCell(int row, int column, CellValue value)
{
    checkCell(row, column, "Cells");
    checkWritable("Cells");
    ++revision_;
    // Clearing must not grow the store, as rowForWrite would for a row past its end, so a row that
    // does not exist is left alone.
    if (value.isEmpty()) {
        const Row* existing = rows_.row(row - 1);
        if (!existing)
            return;
        Row& r = rows_.rowForWrite(row - 1);
        r.set(column, std::move(value));
        // A row without cells is given back so that it no longer counts as used. clearRow destroys
        // r, which must not be touched afterwards.
        if (r.empty())
            rows_.clearRow(row - 1);
        return;
    }
    rows_.rowForWrite(row - 1).set(column, std::move(value));
}

void MemoryWorksheet::insertRows(int row, int count)
{
    checkInsert(row, count);
    rows_.insertEmpty(row - 1, count);
    ++revision_;
}

void MemoryWorksheet::deleteRows(int row, int count)
{
    checkWritable("Delete");
    checkCell(row, 1, "Delete");
    rows_.remove(row - 1, count);
    ++revision_;
}

int MemoryWorksheet::usedColumnCount() const
{
    int last = 0;
    // Cells are sorted by column and forEach skips empty rows, so back() exists and is the row's
    // last column: rows ending at 3, 7 and 5 give 7.
    rows_.forEach([&](int, const Row& r) { last = std::max(last, r.cells.back().first); });
    return last;
}

void MemoryWorksheet::forEachCell(const std::function<void(int, int, const CellValue&)>& fn) const
{
    // The loop walks the live cells, so fn must not write to this sheet.
    rows_.forEach([&](int index, const Row& r) {
        for (const auto& [column, value] : r.cells)
            fn(index + 1, column, value);
    });
}

void MemoryWorksheet::select(int row, int column)
{
    checkCell(row, column, "Select");
    activeRow_ = row;
    activeColumn_ = column;
}

MemoryChartSheet::MemoryChartSheet(std::weak_ptr<MemoryWorkbook> workbook, QString name)
    : workbook_(std::move(workbook)), name_(std::move(name))
{
}

std::shared_ptr<Workbook> MemoryChartSheet::workbook() const
{
    return workbook_.lock();
}

} // namespace nlw::host
