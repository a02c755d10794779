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
// AutomationErrors. In the modules only (ProgramModules.h).
QString callSaveFuncWiz(const WriteJob& job, const std::shared_ptr<nlw::host::Workbook>& book,
                        const std::shared_ptr<nlw::host::Worksheet>& sheet);

// An engine carries out the job and returns the caller's text; failures are AutomationErrors.
// Each is set where it is linked in, in one of logicwiz's modules; logicwiz itself has neither
// and hands the command over to the module.
using Engine = QString (*)(const WriteJob& job);
// The in-memory host: keeps values only, so a workbook holding more is refused unless
// valuesOnly is set. In logicwiz-xlsx.so.
Engine& memoryEngine();
// The office loads the workbook, the writer runs against the Calc host, and the office stores
// the result in the workbook's own format. In logicwiz-full.so.
Engine& calcEngine();
// Whether this build has the spreadsheet engine of the office.
bool calcEngineBuilt();

} // namespace logicwiz::write
