#pragma once
// .xlsx files for the in-memory host: cell values (text and numbers), every sheet, the active
// sheet and each sheet's active cell and protection. Loading counts what else the file holds in
// the workbook's losses, and is bounded by the limits of XlsxLimits.h. Failures are
// AutomationErrors.
#include "host/memory/XlsxLimits.h"

#include <QString>

namespace nlw::host {

class MemoryWorkbook;

// Fills an empty workbook from the file; the workbook takes the file's name.
void loadXlsx(MemoryWorkbook& book, const QString& path,
              const xlsx::Limits& limits = xlsx::Limits());
// Writes the workbook, whatever its losses; the file is replaced safely (FileReplacement.h).
void saveXlsx(const MemoryWorkbook& book, const QString& path);

} // namespace nlw::host
