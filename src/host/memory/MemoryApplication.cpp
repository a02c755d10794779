/*
 * Keeps the open workbooks in books_, which shares their ownership, and the current one in
 * active_, a weak reference. Cell operations reach their sheet through requireActiveWorksheet,
 * which throws before anything changes when there is no worksheet to work on. The operations that
 * change something end with notify(), so the listener runs on the caller's thread and sees the
 * finished state.
 */
#include "host/memory/MemoryApplication.h"

#include "host/memory/XlsxFile.h"

#include <algorithm>

namespace nlw::host {

std::shared_ptr<MemoryApplication> MemoryApplication::create()
{
    // The constructor is private, so make_shared cannot reach it. The shared_ptr is also what
    // makes weak_from_this() work for the workbooks created later.
    return std::shared_ptr<MemoryApplication>(new MemoryApplication());
}

std::shared_ptr<MemoryWorkbook> MemoryApplication::newWorkbook(const QStringList& sheetNames,
                                                               const QString& name)
{
    // The counter advances only for unnamed workbooks: after one unnamed and one named workbook,
    // the next unnamed one is "Book2".
    const QString bookName =
        name.isEmpty() ? QStringLiteral("Book%1").arg(nextBookNumber_++) : name;
    auto book = std::make_shared<MemoryWorkbook>(weak_from_this(), bookName);
    for (const QString& sheet : sheetNames)
        book->addWorksheet(sheet);
    books_.push_back(book);
    active_ = book;
    notify();
    return book;
}

std::shared_ptr<MemoryWorkbook> MemoryApplication::openWorkbook(const QString& path)
{
    auto book = std::make_shared<MemoryWorkbook>(weak_from_this(), QString());
    // Loading comes before the workbook is listed, so a load that throws leaves the open workbooks
    // and the active one unchanged.
    loadXlsx(*book, path);
    books_.push_back(book);
    active_ = book;
    notify();
    return book;
}

void MemoryApplication::activateWorkbook(const std::shared_ptr<MemoryWorkbook>& book)
{
    if (std::find(books_.begin(), books_.end(), book) == books_.end())
        throw AutomationError(QStringLiteral("The workbook is not open in this application."));
    active_ = book;
    notify();
}

bool MemoryApplication::closeWorkbook(const std::shared_ptr<MemoryWorkbook>& book)
{
    auto it = std::find(books_.begin(), books_.end(), book);
    if (it == books_.end())
        return false;
    // True from the event means that a handler cancelled; the workbook then stays open and the
    // listener is not called.
    if (workbookEvents().raiseBeforeClose(book))
        return false;
    // A handler may have closed other workbooks meanwhile; look the book up again.
    it = std::find(books_.begin(), books_.end(), book);
    // A handler has already closed this very workbook, so the request counts as fulfilled.
    if (it == books_.end())
        return true;
    books_.erase(it);
    book->markClosed();
    // Closing an inactive workbook leaves the active one alone. Otherwise the last in the list,
    // the most recently added, takes over, or none if the list is empty.
    if (active_.lock() == book || active_.expired())
        active_ = books_.empty() ? std::weak_ptr<MemoryWorkbook>() : books_.back();
    notify();
    return true;
}

std::shared_ptr<MemoryWorkbook> MemoryApplication::activeMemoryWorkbook() const
{
    return active_.lock();
}

std::shared_ptr<MemoryWorksheet>
MemoryApplication::requireActiveWorksheet(const char* operation) const
{
    // Yields null both when no workbook was ever activated and when the active one no longer
    // exists.
    auto book = active_.lock();
    if (!book)
        throw AutomationError(
            QStringLiteral("%1: no workbook is open.").arg(QString::fromLatin1(operation)));
    auto sheet = book->activeSheet();
    if (!sheet)
        throw AutomationError(QStringLiteral("%1: the workbook \"%2\" has no sheet.")
                                  .arg(QString::fromLatin1(operation), book->name()));
    auto worksheet = std::dynamic_pointer_cast<MemoryWorksheet>(sheet);
    if (!worksheet)
        throw AutomationError(QStringLiteral("%1: the active sheet \"%2\" is not a worksheet.")
                                  .arg(QString::fromLatin1(operation), sheet->name()));
    return worksheet;
}

int MemoryApplication::activeRow() const
{
    return requireActiveWorksheet("ActiveCell")->activeRow();
}

int MemoryApplication::activeColumn() const
{
    return requireActiveWorksheet("ActiveCell")->activeColumn();
}

QString MemoryApplication::activeCellText() const
{
    // One lookup serves both the position and the text, so they come from the same sheet.
    const auto sheet = requireActiveWorksheet("ActiveCell");
    return sheet->cellText(sheet->activeRow(), sheet->activeColumn());
}

void MemoryApplication::insertRowAtActiveCell()
{
    auto sheet = requireActiveWorksheet("Insert");
    sheet->insertRows(sheet->activeRow(), 1);
    notify();
}

void MemoryApplication::setCellText(int row, int column, const QString& text)
{
    requireActiveWorksheet("Cells")->setCellText(row, column, text);
    notify();
}

void MemoryApplication::selectCell(int row, int column)
{
    requireActiveWorksheet("Select")->select(row, column);
    notify();
}

void MemoryApplication::applyPaste(const PastePlan& plan)
{
    auto sheet = requireActiveWorksheet("Paste");
    // Everything is checked before the first change.
    if (plan.insertCount > 0)
        sheet->checkInsert(plan.insertAt, plan.insertCount);
    if (!plan.writes.empty())
        sheet->checkWritable("Cells");
    // checkCell is static and knows nothing of the sheet's contents, so its result still holds
    // after the rows are inserted below.
    for (const auto& write : plan.writes)
        MemoryWorksheet::checkCell(write.row, write.column, "Cells");
    if (plan.select)
        MemoryWorksheet::checkCell(plan.select->first, plan.select->second, "Select");

    // Rows go in before the writes, whose row numbers count the inserted rows. With insertAt 5 and
    // insertCount 3, a write to row 6 lands in a new row; inserting afterwards would move it.
    if (plan.insertCount > 0)
        sheet->insertRows(plan.insertAt, plan.insertCount);
    // Plan order matters: when a cell is written twice, the later text stays.
    for (const auto& write : plan.writes)
        sheet->setCellText(write.row, write.column, write.text);
    if (plan.select)
        sheet->select(plan.select->first, plan.select->second);
    // One call for the whole paste, so the listener does not see it half done.
    notify();
}

} // namespace nlw::host
