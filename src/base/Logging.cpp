#include "base/Logging.h"

namespace nlw {

// QtCriticalMsg as the threshold: debug, info and warning messages are off until a rule
// switches them on, and the library logs nothing above warning.
Q_LOGGING_CATEGORY(logService, "norvo.logicwiz.service", QtCriticalMsg)
Q_LOGGING_CATEGORY(logCatalogue, "norvo.logicwiz.catalogue", QtCriticalMsg)
Q_LOGGING_CATEGORY(logHost, "norvo.logicwiz.host", QtCriticalMsg)
Q_LOGGING_CATEGORY(logCalc, "norvo.logicwiz.calc", QtCriticalMsg)
Q_LOGGING_CATEGORY(logForms, "norvo.logicwiz.forms", QtCriticalMsg)

} // namespace nlw
