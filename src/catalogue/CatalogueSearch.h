#pragma once
// Every statement of the catalogue with the texts a search looks at: where the category list
// shows it, its name, syntax (Formular), sample and page kind. Read from the kept indexes of
// the two catalogue files, so a search over all categories reads no file again.
#include "catalogue/CatalogueReader.h"

#include <QString>
#include <vector>

namespace nlw::catalogue {

struct CatalogueStatement {
    int categoryIndex = 0;  // position in the category list
    int statementIndex = 0; // position in that category's statement list
    QString category;
    QString name; // as listed
    QString formula;
    QString sample;
    QString pageKind;
};

// In category order, then statement order; a statement listed in two categories appears
// twice. A statement the description file lacks comes with empty texts.
std::vector<CatalogueStatement> catalogueStatements(const CatalogueReader& reader);

} // namespace nlw::catalogue
