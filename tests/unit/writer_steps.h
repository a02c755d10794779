#pragma once
// The worksheet writer's algorithms taken literally, one host operation per step, with 16-bit
// row and column variables. The tests compare the planned writer's end state with this one.
#include "host/ExcelHost.h"
#include "host/memory/MemoryWorksheet.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace nlw::writersteps {

// Throws std::overflow_error where a 16-bit variable would overflow.
void saveFuncWizStepByStep(host::Application& app, QString& svFuncString, const QString& sInsRow);

// Every filled cell as "B5=text" in row order (LF, CR and TAB shown as \\n, \\r, \\t), then the
// active cell as "@B5".
QStringList snapshot(const host::MemoryWorksheet& sheet);

} // namespace nlw::writersteps
