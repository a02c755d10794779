#pragma once
// The catalogue author's check of both files: the structure the reader requires, the cases it
// can only work around, and slips an author wants to hear about (statements listed but not
// described, page kinds no page knows, more options than parameters).
#include "catalogue/CatalogueDiagnostic.h"

#include <QString>

namespace nlw::catalogue {

// Every problem of the two catalogue files in a folder, category file first, each in file
// order. Empty when there is none.
Diagnostics checkCatalogue(const QString& folder);

} // namespace nlw::catalogue
