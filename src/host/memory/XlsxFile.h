#pragma once
// .xlsx files for the in-memory host: cell values (text and numbers), every sheet, the active
// sheet and each sheet's active cell and protection. Failures are AutomationErrors.
#include <QString>

namespace nlw::host {

class MemoryWorkbook;

// Fills an empty workbook from the file; the workbook takes the file's name.
void loadXlsx(MemoryWorkbook& book, const QString& path);
// Writes the workbook; the file is replaced only once it has been written completely.
void saveXlsx(const MemoryWorkbook& book, const QString& path);

} // namespace nlw::host
