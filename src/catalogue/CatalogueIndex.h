#pragma once
// What is kept of the catalogue files between selections, instead of parsed documents (which
// take several times a file's size): the category file's titles and names with their lines, and
// the description file's text with an index from statement name to its elements. Kept only
// while the file on disk is unchanged, so an edit shows at the next selection. Both are also
// kept between runs in a cache file (CatalogueCacheFile.h), which a later process maps instead
// of reading the catalogue.
#include "base/FileIdentity.h"
#include "catalogue/CatalogueDiagnostic.h"
#include "catalogue/TextBuffer.h"

#include <QString>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nlw::catalogue {

class CatalogueDocument;

// A text in an index's block of UTF-8.
struct TextRef {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// The texts of one index, and the file and lines they come from. The index's tables are views
// into memory that keeper_ holds: what a reading built, or the mapped cache file.
class IndexedTexts {
public:
    const QString& path() const { return path_; }
    QString text(TextRef ref) const { return QString::fromUtf8(view(ref)); }
    std::string_view view(TextRef ref) const { return texts_.substr(ref.offset, ref.length); }
    std::string_view texts() const { return texts_; }
    // Whether the tables come from the cache file rather than from a reading of the file.
    bool fromCacheFile() const { return fromCacheFile_; }
    // Bytes of memory this index holds (for the benchmarks).
    virtual std::size_t memoryUsed() const;
    virtual ~IndexedTexts() = default;

protected:
    QString path_;
    std::string_view texts_;
    std::shared_ptr<const void> keeper_;
    std::size_t kept_ = 0; // bytes of heap keeper_ holds
    bool fromCacheFile_ = false;
};

// The tables of both indexes as they lie in the cache file, each a view to be checked.
struct MappedTables;

// The category file: each category with its title and its statement names.
class CategoryIndex final : public IndexedTexts {
public:
    struct Entry {
        TextRef name;
        int line = 0;
    };
    struct Category {
        TextRef title; // the first attribute
        int line = 0;
        std::uint8_t isElement = 1; // 0 for text standing where a category belongs
        std::uint8_t hasAttribute = 0;
        std::uint16_t unused = 0;
        std::uint32_t firstEntry = 0;
        std::uint32_t entryCount = 0;
    };

    // The kept index of the file, or a new one; null with a diagnostic when the file cannot be
    // used.
    static std::shared_ptr<const CategoryIndex> load(const QString& path, Diagnostics* diag);
    // As DescriptionIndex::readAhead.
    static void readAhead(const QString& path);
    // The index of a file read; null with a diagnostic when it is not well formed or nested too
    // deeply.
    static std::shared_ptr<const CategoryIndex> build(CatalogueDocument& doc, Diagnostics* diag);
    // The index of the cache file's tables; null when they do not hold together.
    static std::shared_ptr<const CategoryIndex> fromTables(const QString& path,
                                                           const MappedTables& tables);

    int rootLine() const { return rootLine_; }
    std::span<const Category> categories() const { return categories_; }
    std::span<const Entry> entries(const Category& c) const
    {
        return entries_.subspan(c.firstEntry, c.entryCount);
    }
    std::span<const Entry> allEntries() const { return entries_; }
    std::size_t memoryUsed() const override;

private:
    CategoryIndex() = default;
    struct Built;
    bool read(CatalogueDocument& doc, Built& built, Diagnostics* diag);

    int rootLine_ = 0;
    std::span<const Category> categories_;
    std::span<const Entry> entries_;
};

// The description file: its text, kept as read, and each statement element's name, line and
// place in it. A chosen statement is parsed from its place, so that the click reads a few
// hundred bytes instead of the file, and the whole is kept in about the file's size.
class DescriptionIndex final : public IndexedTexts {
public:
    struct Element {
        TextRef name;                   // in the names, see name()
        TextRef range;                  // the element's text
        std::uint32_t nextSameName = 0; // index + 1 of the next element of that name, or 0
        // Texts of the element's last child of each kind a search looks at (in texts()); a
        // length of NoText where there is none.
        TextRef formula{0, NoText};
        TextRef sample{0, NoText};
        TextRef pageKind{0, NoText};
    };
    static constexpr std::uint32_t NoText = 0xFFFFFFFF;

    // What a record of a name would be filled with from the search's kinds: a later element or
    // child of the same name wins.
    struct Described {
        std::string_view formula;
        std::string_view sample;
        std::string_view pageKind;
    };

    // One statement element, parsed on its own.
    class Statement {
    public:
        pugi::xml_node element() const;
        // The line in the file of a node of this element.
        int lineOf(pugi::xml_node node) const;

    private:
        friend class DescriptionIndex;
        Statement(const DescriptionIndex& index, const Element& element);

        const DescriptionIndex& index_;
        const Element& element_;
        pugi::xml_document doc_;
    };

    static std::shared_ptr<const DescriptionIndex> load(const QString& path, Diagnostics* diag);
    // Begins reading the file into an index on a thread of its own, unless an index of the file
    // as it is now is kept already; the next load takes it over, with what it reported, if the
    // file is still the one read.
    static void readAhead(const QString& path);
    // Takes the document's text over; null with a diagnostic when it is not well formed.
    static std::shared_ptr<const DescriptionIndex> build(CatalogueDocument& doc, Diagnostics* diag);
    // The index of the cache file's tables, of the file with this identity; its statements are
    // read from the file when chosen. Null when the tables do not hold together.
    static std::shared_ptr<const DescriptionIndex> fromTables(const QString& path,
                                                              const MappedTables& tables);

    // Elements whose first attribute equals name exactly, in document order.
    std::vector<const Element*> named(const QString& name) const;
    QString name(const Element& e) const { return QString::fromUtf8(nameView(e)); }
    std::string_view nameView(const Element& e) const
    {
        return {names_.data() + e.name.offset, e.name.length};
    }
    // The element parsed; null with a diagnostic when it is nested too deeply.
    std::unique_ptr<Statement> parse(const Element& e, Diagnostics* diag) const;
    // Every statement element with a name, in document order (for search and tools).
    std::span<const Element> elements() const { return elements_; }
    Described described(std::string_view name) const;
    std::string_view names() const { return names_; }
    std::span<const std::uint32_t> firstOfName() const { return firstOfName_; }
    std::size_t memoryUsed() const override;

private:
    DescriptionIndex() = default;
    struct Built;
    int lineAt(std::ptrdiff_t offset) const;
    // The bytes of an element's range: from the kept text, or read from the file.
    std::string_view rangeOf(const Element& e, std::string& buffer, QString* problem) const;
    std::uint32_t firstNamed(std::string_view name) const;

    std::span<const Element> elements_;
    std::span<const std::uint32_t> firstOfName_; // open addressing, a power of two long
    std::string_view names_;                     // the first attributes of the elements
    std::string_view file_;                      // the text as read; empty when mapped
    FileIdentity identity_;                      // of the file, when mapped
    mutable std::once_flag linesCounted_;
    mutable std::vector<std::uint32_t> lineBreaks_;
};

// Forgets every kept index (tests and tools that rewrite files in place).
void clearCatalogueCache();

} // namespace nlw::catalogue
