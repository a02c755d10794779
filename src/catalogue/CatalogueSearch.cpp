/*
 * Joins the two indexes into one flat list with an item for each entry of each category, in index
 * order. Without the category index the list is empty; without the description index the items
 * keep their names and positions but get no formula, sample or page kind.
 */
#include "catalogue/CatalogueSearch.h"

#include "catalogue/CatalogueIndex.h"

namespace nlw::catalogue {

std::vector<CatalogueStatement> catalogueStatements(const CatalogueReader& reader)
{
    std::vector<CatalogueStatement> out;
    const auto categories = CategoryIndex::load(reader.categoryFile(), nullptr);
    if (!categories)
        return out;
    const auto described = DescriptionIndex::load(reader.descriptionFile(), nullptr);
    int c = 0;
    for (const auto& category : categories->categories()) {
        // Counts within one category and starts again at 0 for the next, so only both indexes
        // together identify an item.
        int s = 0;
        for (const auto& entry : categories->entries(category)) {
            CatalogueStatement statement;
            statement.categoryIndex = c;
            statement.statementIndex = s++;
            statement.category = categories->text(category.title);
            statement.name = categories->text(entry.name);
            if (described) {
                const auto d = described->described(categories->view(entry.name));
                statement.formula = QString::fromUtf8(d.formula);
                statement.sample = QString::fromUtf8(d.sample);
                statement.pageKind = QString::fromUtf8(d.pageKind);
            }
            out.push_back(std::move(statement));
        }
        ++c;
    }
    return out;
}

} // namespace nlw::catalogue
