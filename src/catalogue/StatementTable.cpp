/*
 * Makes, keeps and searches a table with one row for each entry of each category.
 * StatementTable::of tries the table kept from an earlier call, then the one mapped from the cache
 * file, and builds a new one last. Texts are folded when the table is built, so rank only folds
 * the query words and compares bytes. Rows refer to their texts by offset, and keeper_ holds on to
 * the buffers or the mapping behind them.
 */
#include "catalogue/StatementTable.h"

#include "catalogue/CatalogueCacheFile.h"
#include "catalogue/SearchMatch.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace nlw::catalogue {

namespace {

// The table of the indexes last asked for; an installation has one catalogue.
struct Kept {
    // Weak pointers, so that the kept table does not keep the indexes alive.
    std::weak_ptr<const CategoryIndex> categories;
    std::weak_ptr<const DescriptionIndex> descriptions;
    // Tells a table made without descriptions from one whose description index has since gone: in
    // both cases lock() gives null.
    bool described = false;
    std::shared_ptr<const StatementTable> table;
};
// Guards what kept() returns; hold it for each access.
std::mutex keptMutex;
Kept& kept()
{
    static Kept k;
    return k;
}

bool isKept(const Kept& k, const std::shared_ptr<const CategoryIndex>& categories,
            const std::shared_ptr<const DescriptionIndex>& descriptions)
{
    return k.table && k.categories.lock() == categories && k.described == bool(descriptions) &&
           k.descriptions.lock() == descriptions;
}

} // namespace

// Owns the rows, categories and texts of a table made in memory.
struct StatementTable::Built {
    std::vector<Row> rows;
    std::vector<Category> categories;
    std::string texts;

    // Appends a text and returns its offset and length: with "abc" already stored, adding "de"
    // gives 3 and 2. Offsets stay valid when the string reallocates, which pointers would not.
    TextRef add(std::string_view text)
    {
        const auto at = static_cast<std::uint32_t>(texts.size());
        texts += text;
        return TextRef{at, static_cast<std::uint32_t>(text.size())};
    }
};

// The category index must not be null; the description index may be. Building happens outside the
// lock, so a slow build holds up no other caller. Two threads may then build the same table; the
// last one stored is kept, and each caller's own table stays valid.
std::shared_ptr<const StatementTable>
StatementTable::of(const std::shared_ptr<const CategoryIndex>& categories,
                   const std::shared_ptr<const DescriptionIndex>& descriptions)
{
    {
        std::lock_guard lock(keptMutex);
        if (isKept(kept(), categories, descriptions))
            return kept().table;
    }
    const std::shared_ptr<const StatementTable>& mapped = categories->mappedTable();
    // The mapped table stands for the description file it was made with.
    const bool mappedWith = mapped && descriptions && descriptions->fromCacheFile() &&
                            descriptions->identity() == mapped->mapped_->descriptionIdentity;
    // A mapped table is returned without being put into kept(), since the category index hands it
    // out again at the next call.
    if (mappedWith && mapped->sound())
        return mapped;
    auto table = build(*categories, descriptions.get());
    if (mappedWith) {
        // The cache file's statement table is damaged: the one made now replaces it.
        const QString& path = categories->path();
        writeCacheFile(path.left(path.lastIndexOf(u'/')), mapped->mapped_->categoryKey, *categories,
                       mapped->mapped_->descriptionKey, *descriptions, *table);
    }
    std::lock_guard lock(keptMutex);
    kept() = Kept{categories, descriptions, bool(descriptions), table};
    return table;
}

// Gives each row the number of its category and its position there, counted from 0 in each
// category. The name is stored both as written and folded; syntax and sample are stored folded
// only. Without descriptions, those references and the page kind keep their defaults.
std::shared_ptr<const StatementTable> StatementTable::build(const CategoryIndex& categories,
                                                            const DescriptionIndex* descriptions)
{
    auto built = std::make_shared<Built>();
    const auto all = categories.categories();
    built->categories.reserve(all.size());
    built->rows.reserve(categories.allEntries().size());
    for (std::uint32_t c = 0; c < all.size(); ++c) {
        const std::string_view title = categories.view(all[c].title);
        built->categories.push_back({built->add(title), built->add(foldedText(title))});
        std::uint32_t position = 0;
        for (const auto& entry : categories.entries(all[c])) {
            const std::string_view name = categories.view(entry.name);
            Row row;
            row.category = c;
            row.position = position++;
            row.name = built->add(name);
            row.foldedName = built->add(foldedText(name));
            if (descriptions) {
                const auto d = descriptions->described(name);
                row.foldedSyntax = built->add(foldedText(d.formula));
                row.foldedSample = built->add(foldedText(d.sample));
                row.pageKind = built->add(d.pageKind);
            }
            built->rows.push_back(row);
        }
    }
    std::shared_ptr<StatementTable> table(new StatementTable);
    table->rows_ = built->rows;
    table->categories_ = built->categories;
    table->texts_ = built->texts;
    // Must come last, as built is null after the move. The object it pointed to stays where it is,
    // now owned by the table.
    table->keeper_ = std::move(built);
    return table;
}

std::shared_ptr<const StatementTable> StatementTable::fromTables(const MappedTables& tables)
{
    std::shared_ptr<StatementTable> table(new StatementTable);
    table->rows_ = tables.statementRows;
    table->categories_ = tables.statementCategories;
    table->texts_ = tables.statementTexts;
    table->keeper_ = tables.mapping;
    // Marks the table as coming from the cache file, which is what makes sound() check it.
    table->mapped_ = std::make_shared<const MappedTables>(tables);
    return table;
}

// Runs the check at most once for each table, even when several threads ask, and remembers the
// answer. A table built in memory has no mapped_ and passes without a check.
bool StatementTable::sound() const
{
    std::call_once(checked_, [this] { sound_ = !mapped_ || searchTablesSound(*mapped_); });
    return sound_;
}

// Returns row numbers, at most limit of them. With scores 60, 100, 0, 60 and limit 2, the counts
// are one 100 and two 60s, so 100 starts at place 0 and 60 at place 1. Row 0 goes to place 1 and
// row 1 to place 0; row 3 would need place 2 and is dropped, giving 1, 0.
std::vector<std::uint32_t> StatementTable::rank(const QStringList& words, std::size_t limit) const
{
    const std::vector<std::string> folded = foldedWords(words);
    // Scores are small whole numbers: rows are ordered by counting them out, best score first,
    // in list order within a score, and never sorted.
    std::vector<int> scores(rows_.size());
    std::map<int, std::size_t, std::greater<>> counts;
    for (std::uint32_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        const FoldedTexts texts{view(r.foldedName), view(r.foldedSyntax),
                                view(categories_[r.category].foldedTitle), view(r.foldedSample)};
        if ((scores[i] = matchScore(folded, texts)) > 0)
            ++counts[scores[i]];
    }
    std::map<int, std::size_t, std::greater<>> start; // where each score's rows begin
    std::size_t total = 0;
    for (const auto& [score, count] : counts) {
        // Scores whose rows would all lie beyond the limit get no start, so the lookup below has
        // to allow for a missing one.
        if (total >= limit)
            break;
        start[score] = total;
        total += count;
    }
    std::vector<std::uint32_t> order(std::min(total, limit));
    for (std::uint32_t i = 0; i < rows_.size(); ++i) {
        if (scores[i] == 0)
            continue;
        const auto at = start.find(scores[i]);
        // The last score that was given a start may have more rows than places left; the size
        // check drops the surplus.
        if (at != start.end() && at->second < order.size())
            order[at->second++] = i;
    }
    return order;
}

// Compares the UTF-8 bytes exactly, so case and spaces count. A name listed in several categories
// gives its first row in list order.
std::optional<std::uint32_t> StatementTable::firstNamed(const QString& name) const
{
    const QByteArray wanted = name.toUtf8();
    const std::string_view w(wanted.constData(), std::size_t(wanted.size()));
    for (std::uint32_t i = 0; i < rows_.size(); ++i) {
        if (view(rows_[i].name) == w)
            return i;
    }
    return std::nullopt;
}

} // namespace nlw::catalogue
