/*
 * Appends a catalogue problem to a list or logs it.
 */
#include "catalogue/CatalogueDiagnostic.h"

#include "base/Logging.h"

namespace nlw::catalogue {

void report(Diagnostics* diag, Diagnostic problem)
{
    // An empty list still collects; only null logs.
    if (diag)
        diag->push_back(std::move(problem));
    else
        qCWarning(logCatalogue).noquote() << problem.toString();
}

} // namespace nlw::catalogue
