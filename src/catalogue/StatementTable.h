#pragma once
// Every statement the category file lists, in list order, with what a search and Edit Cell look
// at: its name, its category's title, and from the description file its syntax, sample and page
// kind, the searched texts case-folded. It belongs to the catalogue, not to a picker: made once
// from the two indexes (or mapped with them from the cache file), every picker and keystroke
// after uses it as it is.
#include "catalogue/CatalogueIndex.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace nlw::catalogue {

struct MappedTables;

class StatementTable {
public:
    struct Row {
        std::uint32_t category = 0; // position in the category list
        std::uint32_t position = 0; // position in that category's statement list
        TextRef name;               // as listed
        TextRef foldedName;
        TextRef foldedSyntax;
        TextRef foldedSample;
        TextRef pageKind; // as described; empty when the statement is not described
    };
    struct Category {
        TextRef title;
        TextRef foldedTitle;
    };

    // The table of these indexes: the one kept, the one mapped with them from the cache file
    // (checked at this first use; a damaged one is made again and the cache file rewritten), or
    // a new one. descriptions may be null (a description file that cannot be used): the rows
    // then have no syntax, sample or kind.
    static std::shared_ptr<const StatementTable>
    of(const std::shared_ptr<const CategoryIndex>& categories,
       const std::shared_ptr<const DescriptionIndex>& descriptions);
    // The table of a mapped cache file, whose own tables are checked only at its first use.
    static std::shared_ptr<const StatementTable> fromTables(const MappedTables& tables);

    std::span<const Row> rows() const { return rows_; }
    std::span<const Category> categories() const { return categories_; }
    std::string_view texts() const { return texts_; }
    std::string_view view(TextRef ref) const { return texts_.substr(ref.offset, ref.length); }
    QString name(const Row& row) const { return QString::fromUtf8(view(row.name)); }
    QString categoryTitle(const Row& row) const
    {
        return QString::fromUtf8(view(categories_[row.category].title));
    }

    // The rows whose texts hold every word (searchWords), best first; equal matches keep their
    // list order. At most limit of them.
    std::vector<std::uint32_t> rank(const QStringList& words,
                                    std::size_t limit = std::size_t(-1)) const;
    // The first row whose name, as listed, is name.
    std::optional<std::uint32_t> firstNamed(const QString& name) const;

private:
    StatementTable() = default;
    struct Built;
    static std::shared_ptr<const StatementTable> build(const CategoryIndex& categories,
                                                       const DescriptionIndex* descriptions);
    // Whether a mapped table is as written; checked once, at its first use.
    bool sound() const;

    std::span<const Row> rows_;
    std::span<const Category> categories_;
    std::string_view texts_;
    std::shared_ptr<const void> keeper_;
    std::shared_ptr<const MappedTables> mapped_; // of a mapped table, for its check
    mutable std::once_flag checked_;
    mutable bool sound_ = true;
};

} // namespace nlw::catalogue
