#include "catalogue/CatalogueSearch.h"

#include "catalogue/CatalogueIndex.h"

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
    using Kind = DescriptionIndex::Kind;
    QHash<QString, Described> out;
    for (const auto& element : index.elements()) {
        Described& d = out[index.text(element.name)];
        for (const auto& item : index.items(element)) {
            if (item.kind == Kind::Formular)
                d.formula = index.text(item.text);
            else if (item.kind == Kind::SampleCode)
                d.sample = index.text(item.text);
            else if (item.kind == Kind::AppName)
                d.pageKind = index.text(item.text);
        }
    }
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
    int c = 0;
    for (const auto& category : categories->categories()) {
        int s = 0;
        for (const auto& entry : categories->entries(category)) {
            CatalogueStatement statement;
            statement.categoryIndex = c;
            statement.statementIndex = s++;
            statement.category = categories->text(category.title);
            statement.name = categories->text(entry.name);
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
