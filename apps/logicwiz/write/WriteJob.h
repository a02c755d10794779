#pragma once
// One `logicwiz write`: the text, the layout and the cell, the workbook it goes into and where
// the result is saved, and the two engines that carry it out.
#include "host/ExcelHost.h"

#include <QString>

#include <optional>

namespace logicwiz::write {

struct WriteJob {
    QString text;
    QString mode;
    int row = 1;
    int column = 1;
    std::optional<QString> sheet;
    std::optional<QString> in; // a new workbook with "Sheet1" when not given
    QString out;
    bool valuesOnly = false; // the memory engine may drop what it cannot keep
};

// Calls SaveFuncWiz late-bound by name, as a host does, on the given sheet; returns the
// caller's text as it stands after the call (mode "2" changes it). Failures are
// AutomationErrors.
QString callSaveFuncWiz(const WriteJob& job, const std::shared_ptr<nlw::host::Workbook>& book,
                        const std::shared_ptr<nlw::host::Worksheet>& sheet);

// The in-memory host: keeps values only, so a workbook holding more is refused unless
// valuesOnly is set.
QString writeWithMemory(const WriteJob& job);

// Whether this build has the spreadsheet engine of the office.
bool calcEngineBuilt();
// The office loads the workbook, the writer runs against the Calc host, and the office stores
// the result in the workbook's own format. Set where the engine is linked in: in logicwiz's
// module (FullProgram.h), not in the program, which hands such a command over to the module.
using CalcEngine = QString (*)(const WriteJob& job);
CalcEngine& calcEngine();

} // namespace logicwiz::write
