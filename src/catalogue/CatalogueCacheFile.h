#pragma once
// The catalogue's indexes kept between runs: after a reading found both files well formed, their
// tables are written to a cache file in $XDG_CACHE_HOME/Norvo/, keyed by both files' identity (and
// by a hash of their bytes when their clock had not settled). A later process whose files match
// the key maps that file instead of reading the catalogue. A cache file that is missing, damaged,
// of another format or of other files is never used; without a cache folder, or with one that
// cannot be written, the catalogue is read as always.
#include "base/FileIdentity.h"
#include "catalogue/CatalogueIndex.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace nlw::catalogue {

// What a version of one catalogue file is known by.
struct CatalogueFileKey {
    FileIdentity identity;
    // Whether the identity stands for the bytes on its own; else contentHash does.
    bool settled = false;
    std::uint64_t contentHash = 0;
};

// The tables of a mapped cache file, checked: every length and offset lies inside its table.
struct MappedTables {
    std::shared_ptr<const void> mapping;
    std::string_view categoryTexts;
    std::span<const CategoryIndex::Category> categories;
    std::span<const CategoryIndex::Entry> entries;
    int rootLine = 0;
    std::string_view names;
    std::string_view descriptionTexts;
    std::span<const DescriptionIndex::Element> elements;
    std::span<const std::uint32_t> firstOfName;
    FileIdentity descriptionIdentity;
};

// The cache file of a catalogue folder; empty when the user has no cache folder.
QString cacheFileOf(const QString& folder);

// Writes the cache file of the folder from the indexes of a reading (temporary file, then rename,
// so a reader sees one whole file or the one before). False when it cannot be written, which is
// harmless.
bool writeCacheFile(const QString& folder, const CatalogueFileKey& categoryKey,
                    const CategoryIndex& categories, const CatalogueFileKey& descriptionKey,
                    const DescriptionIndex& descriptions);

// The folder's cache file mapped, when it is sound and made of both files as they are now.
std::optional<MappedTables> mapCacheFile(const QString& folder, const QString& categoryPath,
                                         const QString& descriptionPath);

} // namespace nlw::catalogue
