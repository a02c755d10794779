#pragma once
// The demo host's side of the automation class: the calls a host add-in makes, in the order
// it makes them. Every call goes through the class's default interface, as a host bound to
// the type library would; failures arrive as nlw::AutomationError.
#include "entry/ConnectionFacts.h"
#include "host/ExcelHost.h"

#include <QString>
#include <memory>

namespace logicwiz::host {

// The connection facts for one wizard run; serverUrl is the address actually used (the
// built-in server's when it runs).
using nlw::ConnectionFacts;

// Worksheet mode: statements land in the active sheet; returns as soon as the picker shows.
void openStatementWizard(const ConnectionFacts& facts,
                         const std::shared_ptr<nlw::host::Workbook>& activeBook);
// Module mode: returns when the wizard closes, with the composed text ("" when cancelled).
// Throws nlw::AutomationError, handing nothing over, while the wizard is already open.
QString composeForModule(const ConnectionFacts& facts);
// Hands changed facts to a wizard that may be open, whose server lists then follow them.
void handOverConnectionFacts(const ConnectionFacts& facts);
// SaveFuncWiz with one of the layouts "0" to "3" into the sheet's application's active cell.
// Mode "2" hands back its transformed text through text.
void writeText(QString& text, const QString& mode, const std::shared_ptr<nlw::host::Workbook>& book,
               const std::shared_ptr<nlw::host::Worksheet>& sheet);

} // namespace logicwiz::host
