/*
 * Adds up what a load builds and ends it with an exception past a limit.
 */
#include "host/memory/XlsxLimits.h"

#include "host/AutomationError.h"

namespace nlw::host::xlsx {

void Budget::add(qint64& counter, qint64 n, qint64 limit, const char* what)
{
    counter += n;
    // Exactly the limit still passes: at 4,000,000 cells, the 4,000,001st throws.
    if (counter > limit)
        throw AutomationError(QStringLiteral("Cannot open \"%1\": the workbook holds more than "
                                             "%2 %3, the limit of this host")
                                  .arg(path_, QString::number(limit), QString::fromLatin1(what)));
}

} // namespace nlw::host::xlsx
