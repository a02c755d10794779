#pragma once
// A worksheet of the in-memory host: sparse cells of text or numbers, a protected flag and the
// sheet's own active cell (the application reports the active sheet's). Writes to a protected
// sheet and cells outside the sheet are AutomationErrors and change nothing.
#include "host/ExcelHost.h"
#include "host/memory/CellValue.h"
#include "host/memory/RowStore.h"

#include <functional>
#include <memory>

namespace nlw::host {

class MemoryWorkbook;

class MemoryWorksheet final : public Worksheet,
                              public std::enable_shared_from_this<MemoryWorksheet> {
public:
    MemoryWorksheet(std::weak_ptr<MemoryWorkbook> workbook, QString name);

    QString name() const override { return name_; }
    void setName(const QString& name) { name_ = name; }
    std::shared_ptr<Workbook> workbook() const override;
    std::shared_ptr<MemoryWorkbook> memoryWorkbook() const { return workbook_.lock(); }
    // Fails when the workbook has been closed: its sheets no longer reach the application.
    std::shared_ptr<Application> application() const override;

    bool isProtected() const override { return protected_; }
    void setProtected(bool on)
    {
        protected_ = on;
        ++revision_;
    }
    // Grows with every change of a cell, of the rows or of protection (not of the active cell),
    // so that a view can tell cheaply whether it must redraw and a host whether to offer a save.
    quint64 revision() const { return revision_; }

    CellValue cell(int row, int column) const;
    // The shown text of a cell: its text, or its number in general format; "" when empty.
    QString cellText(int row, int column) const { return cell(row, column).display(); }
    void setCell(int row, int column, CellValue value);
    void setCellText(int row, int column, const QString& text)
    {
        setCell(row, column, CellValue::fromText(text));
    }
    void setCellNumber(int row, int column, double number)
    {
        setCell(row, column, CellValue::fromNumber(number));
    }

    // count empty rows at row; the content from there down moves down.
    void insertRows(int row, int count);
    // Removes count rows from row; the content below moves up.
    void deleteRows(int row, int count);

    // The last row and column that hold a cell (0 for an empty sheet).
    int usedRowCount() const { return rows_.lastUsed() + 1; }
    int usedColumnCount() const;
    // Calls fn(row, column, value) for every filled cell, row by row.
    void forEachCell(const std::function<void(int, int, const CellValue&)>& fn) const;

    int activeRow() const { return activeRow_; }
    int activeColumn() const { return activeColumn_; }
    void select(int row, int column);

    // Checks a cell address; throws AutomationError naming the operation.
    static void checkCell(int row, int column, const char* operation);
    void checkWritable(const char* operation) const;
    // Checks that count rows can be inserted at row without pushing content off the sheet.
    void checkInsert(int row, int count) const;

private:
    std::weak_ptr<MemoryWorkbook> workbook_;
    QString name_;
    bool protected_ = false;
    RowStore rows_;
    int activeRow_ = 1;
    int activeColumn_ = 1;
    quint64 revision_ = 0;
};

// A sheet that holds a chart and no cells: the case of an active sheet that is no worksheet.
class MemoryChartSheet final : public Sheet {
public:
    MemoryChartSheet(std::weak_ptr<MemoryWorkbook> workbook, QString name);
    QString name() const override { return name_; }
    SheetKind kind() const override { return SheetKind::Chart; }
    std::shared_ptr<Workbook> workbook() const override;

private:
    std::weak_ptr<MemoryWorkbook> workbook_;
    QString name_;
};

} // namespace nlw::host
