#include "catalogue/CatalogueSearch.h"

#include "catalogue/CatalogueIndex.h"

namespace nlw::catalogue {

std::shared_ptr<const StatementTable> statementTable(const CatalogueReader& reader)
{
    const auto categories = CategoryIndex::load(reader.categoryFile(), nullptr);
    if (!categories)
        return nullptr;
    return StatementTable::of(categories,
                              DescriptionIndex::load(reader.descriptionFile(), nullptr));
}

} // namespace nlw::catalogue
