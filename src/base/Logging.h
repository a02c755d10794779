#pragma once
// The library's logging categories, all off by default. A host or a user switches them on with
// QT_LOGGING_RULES, for example QT_LOGGING_RULES="norvo.logicwiz.*=true" for all of them or
// "norvo.logicwiz.service.debug=true" for one; docs/architecture.md lists what each one says.
// Every failure the wizard absorbs (a beep, an empty list, a default) is logged with its reason.
#include <QLoggingCategory>

namespace nlw {

Q_DECLARE_LOGGING_CATEGORY(logService)   // norvo.logicwiz.service: service requests
Q_DECLARE_LOGGING_CATEGORY(logCatalogue) // norvo.logicwiz.catalogue: catalogue and text files
Q_DECLARE_LOGGING_CATEGORY(logHost)      // norvo.logicwiz.host: the spreadsheet host, settings
Q_DECLARE_LOGGING_CATEGORY(logCalc)      // norvo.logicwiz.calc: the LibreOffice Calc host
Q_DECLARE_LOGGING_CATEGORY(logForms)     // norvo.logicwiz.forms: the dialogs

} // namespace nlw
