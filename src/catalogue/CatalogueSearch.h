#pragma once
// The statement table of the catalogue a reader reads (StatementTable.h): what a search over all
// categories and Edit Cell look at, from the kept indexes of the two catalogue files, so that
// neither reads a file again nor gathers anything a picker opened before gathered.
#include "catalogue/CatalogueReader.h"
#include "catalogue/StatementTable.h"

#include <memory>

namespace nlw::catalogue {

// Null when the category file cannot be used. A statement the description file lacks has no
// syntax, sample or page kind.
std::shared_ptr<const StatementTable> statementTable(const CatalogueReader& reader);

} // namespace nlw::catalogue
