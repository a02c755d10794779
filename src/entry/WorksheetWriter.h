#pragma once
// The worksheet writer behind SaveFuncWiz: writes a text into the active sheet of the
// worksheet's application at its active cell, in one of four layouts chosen by the mode.
#include "host/ExcelHost.h"

#include <QString>
#include <memory>

namespace nlw {

// Mode "2" writes its transformed text back into text. The paste is planned and checked as a
// whole first (16-bit rows, a sheet that is not a worksheet or is protected), so a failing call
// leaves the sheet as it was. Failures are AutomationErrors.
void writeToWorksheet(QString& text, const QString& mode,
                      const std::shared_ptr<host::Worksheet>& ws);

} // namespace nlw
