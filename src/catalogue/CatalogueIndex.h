#pragma once
// What is kept of the catalogue files between selections, instead of parsed documents (which
// take several times a file's size): the category file's titles and names with their lines, and
// the description file's text with an index from statement name to its elements. Kept only
// while the file on disk is unchanged, so an edit shows at the next selection.
#include "catalogue/CatalogueDiagnostic.h"
#include "catalogue/TextBuffer.h"

#include <QString>
#include <pugixml.hpp>

#include <cstdint>
#include <functional>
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
    // As DescriptionIndex::readAhead.
    static void readAhead(const QString& path);
    // The index of a file read; null with a diagnostic when it is not well formed or nested too
    // deeply.
    static std::shared_ptr<const CategoryIndex> build(CatalogueDocument& doc, Diagnostics* diag);

    int rootLine() const { return rootLine_; }
    const std::vector<Category>& categories() const { return categories_; }
    std::span<const Entry> entries(const Category& c) const
    {
        return {entries_.data() + c.firstEntry, c.entryCount};
    }
    std::size_t memoryUsed() const override;

private:
    CategoryIndex() = default;
    bool read(CatalogueDocument& doc, Diagnostics* diag);

    int rootLine_ = 0;
    std::vector<Category> categories_;
    std::vector<Entry> entries_;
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
    const std::vector<Element>& elements() const { return elements_; }
    // Calls f with each of elements() and its parsed element, from one parse of the kept text
    // (for a pass over all statements, such as a search).
    void visitStatements(const std::function<void(const Element&, pugi::xml_node)>& f) const;
    std::size_t memoryUsed() const override;

private:
    DescriptionIndex() = default;
    int lineAt(std::ptrdiff_t offset) const;
    void indexNames();

    std::vector<Element> elements_;
    // The slot of a name in firstOfName_: the index + 1 of its first element, or an empty (0)
    // slot where it would go.
    std::uint32_t& slotOf(std::string_view name);
    const std::uint32_t& slotOf(std::string_view name) const;

    std::vector<std::uint32_t> firstOfName_; // open addressing, a power of two long
    std::string names_;                      // the first attributes of the elements
    TextBuffer file_;                        // the text as read
    mutable std::once_flag linesCounted_;
    mutable std::vector<std::uint32_t> lineBreaks_;
};

// Forgets every kept index (tests and tools that rewrite files in place).
void clearCatalogueCache();

} // namespace nlw::catalogue
