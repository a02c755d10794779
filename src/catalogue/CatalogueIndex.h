#pragma once
// What is kept of the catalogue files between selections: for each file the few texts the
// wizard reads, in one block of UTF-8, with the line each came from, and for the description
// file an index from statement name to its elements. Much smaller than a parsed document (the
// element below a statement that nothing reads is not kept), and kept only while the file on
// disk is unchanged, so an edit shows at the next selection.
#include "catalogue/CatalogueDiagnostic.h"

#include <QString>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nlw::catalogue {

class CatalogueDocument;

// A text in an index's block of UTF-8.
struct TextRef {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// The texts of one index, and the file and lines they come from.
class IndexedTexts {
public:
    const QString& path() const { return path_; }
    QString text(TextRef ref) const { return QString::fromUtf8(view(ref)); }
    std::string_view view(TextRef ref) const { return {texts_.data() + ref.offset, ref.length}; }
    // Bytes of memory this index holds (for the benchmarks).
    virtual std::size_t memoryUsed() const;
    virtual ~IndexedTexts() = default;

protected:
    // Closes a text appended to texts_ since start.
    TextRef since(std::size_t start) const;

    QString path_;
    std::string texts_;
};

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
        bool isElement = true; // false for text standing where a category belongs
        bool hasAttribute = false;
        std::uint32_t firstEntry = 0;
        std::uint32_t entryCount = 0;
    };

    // The kept index of the file, or a new one; null with a diagnostic when the file cannot be
    // used.
    static std::shared_ptr<const CategoryIndex> load(const QString& path, Diagnostics* diag);
    // The index of a parsed file; null with a diagnostic when it is nested too deeply.
    static std::shared_ptr<const CategoryIndex> build(const CatalogueDocument& doc,
                                                      Diagnostics* diag);

    int rootLine() const { return rootLine_; }
    const std::vector<Category>& categories() const { return categories_; }
    std::span<const Entry> entries(const Category& c) const
    {
        return {entries_.data() + c.firstEntry, c.entryCount};
    }
    std::size_t memoryUsed() const override;

private:
    CategoryIndex() = default;
    pugi::xml_node read(const CatalogueDocument& doc);

    int rootLine_ = 0;
    std::vector<Category> categories_;
    std::vector<Entry> entries_;
};

// The description file: each statement element with the children the record is filled from.
class DescriptionIndex final : public IndexedTexts {
public:
    enum class Kind : std::uint8_t {
        ParmCnt,
        AppName,
        Formular,
        FormularOpt, // followed by one Option item per option
        Option,
        ShortDesc,
        LongDesc,
        SampleCode,
        Other, // any other node: it only sets the statement name
    };
    struct Item {
        TextRef text;
        int line = 0;
        Kind kind = Kind::Other;
        bool hasFirstNode = false; // ShortDesc, LongDesc: whether there is a first child node
    };
    struct Element {
        TextRef name;
        int line = 0;
        std::uint32_t firstItem = 0;
        std::uint32_t itemCount = 0;
        std::uint32_t nextSameName = 0; // index + 1 of the next element of that name, or 0
    };

    static std::shared_ptr<const DescriptionIndex> load(const QString& path, Diagnostics* diag);
    static std::shared_ptr<const DescriptionIndex> build(const CatalogueDocument& doc,
                                                         Diagnostics* diag);

    // Elements whose first attribute equals name exactly, in document order.
    std::vector<const Element*> named(const QString& name) const;
    std::span<const Item> items(const Element& e) const
    {
        return {items_.data() + e.firstItem, e.itemCount};
    }
    // Every statement element with a name, in document order (for search and tools).
    const std::vector<Element>& elements() const { return elements_; }
    std::size_t memoryUsed() const override;

private:
    DescriptionIndex() = default;
    pugi::xml_node read(const CatalogueDocument& doc);
    void indexNames();

    std::vector<Element> elements_;
    std::vector<Item> items_;
    std::unordered_map<std::string_view, std::uint32_t> first_; // name -> index + 1
};

// Forgets every kept index (tests and tools that rewrite files in place).
void clearCatalogueCache();

} // namespace nlw::catalogue
