/*
 * Joins the category list with the description texts by statement name into one flat list. The
 * descriptions are gathered into a hash first, then each listed entry looks up its texts, so the
 * category file alone decides what appears and in which order. Both indexes load without
 * diagnostics, so a failed load shows only in the result: no category file gives an empty list, no
 * description file gives empty texts.
 */
#include "catalogue/CatalogueSearch.h"

#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueNodes.h"

#include <QHash>

namespace nlw::catalogue {

namespace {
struct Described {
    QString formula;
    QString sample;
    QString pageKind;
};

// The texts a record would be filled with: a later element or child of the same name wins.
QHash<QString, Described> descriptions(const DescriptionIndex& index)
{
    QHash<QString, Described> out;
    index.visitStatements([&](const DescriptionIndex::Element& element, pugi::xml_node node) {
        // Creates the entry on first sight; a repeated name gets the same entry back, so texts
        // that its later element lacks keep their earlier value.
        Described& d = out[index.name(element)];
        forEachNode(node, [&](pugi::xml_node x) {
            const QString name = nodeName(x);
            if (name == QLatin1String("Formular"))
                d.formula = nodeText(x);
            else if (name == QLatin1String("SampleCode"))
                d.sample = nodeText(x);
            else if (name == QLatin1String("AppName"))
                d.pageKind = nodeText(x);
        });
    });
    return out;
}
} // namespace

std::vector<CatalogueStatement> catalogueStatements(const CatalogueReader& reader)
{
    std::vector<CatalogueStatement> out;
    const auto categories = CategoryIndex::load(reader.categoryFile(), nullptr);
    if (!categories)
        return out;
    const auto described = DescriptionIndex::load(reader.descriptionFile(), nullptr);
    const QHash<QString, Described> texts =
        described ? descriptions(*described) : QHash<QString, Described>();
    // Counts categories without entries too, so c and s match the positions in CatalogueReader's
    // lists.
    int c = 0;
    for (const auto& category : categories->categories()) {
        int s = 0;
        for (const auto& entry : categories->entries(category)) {
            CatalogueStatement statement;
            statement.categoryIndex = c;
            statement.statementIndex = s++;
            statement.category = categories->text(category.title);
            statement.name = categories->text(entry.name);
            // Gives empty texts for an unknown name without adding it to the hash.
            const Described d = texts.value(statement.name);
            statement.formula = d.formula;
            statement.sample = d.sample;
            statement.pageKind = d.pageKind;
            out.push_back(std::move(statement));
        }
        ++c;
    }
    return out;
}

} // namespace nlw::catalogue
