#include "catalogue/CatalogueIndex.h"

#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueNodes.h"
#include "catalogue/FileIdentity.h"

#include <map>
#include <mutex>

namespace nlw::catalogue {

namespace {

// Lines of nodes met in document order, without a search per node.
class LineCursor {
public:
    explicit LineCursor(const CatalogueDocument& doc) : doc_(doc), breaks_(doc.lineBreaks()) {}
    int operator()(pugi::xml_node node)
    {
        const std::ptrdiff_t offset = node.offset_debug();
        if (offset < last_)
            return doc_.lineOf(node);
        last_ = offset;
        while (next_ < breaks_.size() && breaks_[next_] < offset)
            ++next_;
        return static_cast<int>(next_) + 1;
    }

private:
    const CatalogueDocument& doc_;
    const std::vector<std::ptrdiff_t>& breaks_;
    std::ptrdiff_t last_ = 0;
    std::size_t next_ = 0;
};

// The name of a node below a statement, trimmed of spaces, as the record rules compare it.
DescriptionIndex::Kind kindOf(pugi::xml_node node)
{
    using Kind = DescriptionIndex::Kind;
    if (node.type() != pugi::node_element)
        return Kind::Other;
    std::string_view name = node.name();
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    static const std::pair<std::string_view, Kind> known[] = {
        {"parmCnt", Kind::ParmCnt},      {"AppName", Kind::AppName},
        {"Formular", Kind::Formular},    {"FormularOpt", Kind::FormularOpt},
        {"ShortDesc", Kind::ShortDesc},  {"LongDesc", Kind::LongDesc},
        {"SampleCode", Kind::SampleCode}};
    for (const auto& [text, kind] : known) {
        if (name == text)
            return kind;
    }
    return Kind::Other;
}

// Kept indexes by file and kind, with the identity of the file they were built from.
struct CacheEntry {
    FileIdentity identity;
    std::shared_ptr<const IndexedTexts> index;
};

std::mutex cacheMutex;
std::map<std::pair<QString, int>, CacheEntry>& cache()
{
    static std::map<std::pair<QString, int>, CacheEntry> entries;
    return entries;
}

template <class Index> std::shared_ptr<const Index> cached(const QString& path, Diagnostics* diag)
{
    constexpr int kind = std::is_same_v<Index, CategoryIndex> ? 0 : 1;
    const auto key = std::make_pair(path, kind);
    FileIdentity now;
    if (identityOf(path, &now)) {
        std::lock_guard lock(cacheMutex);
        auto it = cache().find(key);
        if (it != cache().end() && it->second.identity == now)
            return std::static_pointer_cast<const Index>(it->second.index);
    }
    {
        std::lock_guard lock(cacheMutex);
        cache().erase(key);
    }
    FileIdentity read;
    const auto doc = CatalogueDocument::parse(path, diag, &read);
    if (!doc)
        return nullptr;
    auto index = std::make_shared<const Index>(*doc);
    FileIdentity after;
    if (identityOf(path, &after) && after == read) {
        std::lock_guard lock(cacheMutex);
        // An installation has two files; tools and tests that visit many folders must not
        // keep every index they ever built.
        if (cache().size() >= 16 && !cache().count(key))
            cache().clear();
        cache()[key] = CacheEntry{read, index};
    }
    return index;
}

template <class T> std::size_t bytesOf(const std::vector<T>& v)
{
    return v.capacity() * sizeof(T);
}

} // namespace

std::size_t IndexedTexts::memoryUsed() const
{
    return sizeof(*this) + texts_.capacity() + static_cast<std::size_t>(path_.capacity()) * 2;
}

TextRef IndexedTexts::since(std::size_t start) const
{
    return TextRef{static_cast<std::uint32_t>(start),
                   static_cast<std::uint32_t>(texts_.size() - start)};
}

// ---- category file ----------------------------------------------------------------------------

std::shared_ptr<const CategoryIndex> CategoryIndex::load(const QString& path, Diagnostics* diag)
{
    return cached<CategoryIndex>(path, diag);
}

CategoryIndex::CategoryIndex(const CatalogueDocument& doc)
{
    path_ = doc.path();
    LineCursor line(doc);
    rootLine_ = line(doc.root());
    forEachNode(doc.root(), [&](pugi::xml_node category) {
        Category c;
        c.line = line(category);
        c.isElement = category.type() == pugi::node_element;
        c.hasAttribute = hasAttribute(category);
        const std::size_t start = texts_.size();
        texts_ += category.first_attribute().value();
        c.title = since(start);
        c.firstEntry = static_cast<std::uint32_t>(entries_.size());
        forEachNode(category, [&](pugi::xml_node entry) {
            const std::size_t at = texts_.size();
            appendNodeText(entry, texts_);
            entries_.push_back(Entry{since(at), line(entry)});
        });
        c.entryCount = static_cast<std::uint32_t>(entries_.size()) - c.firstEntry;
        categories_.push_back(c);
    });
    texts_.shrink_to_fit();
    categories_.shrink_to_fit();
    entries_.shrink_to_fit();
}

std::size_t CategoryIndex::memoryUsed() const
{
    return IndexedTexts::memoryUsed() + bytesOf(categories_) + bytesOf(entries_);
}

// ---- description file -------------------------------------------------------------------------

std::shared_ptr<const DescriptionIndex> DescriptionIndex::load(const QString& path,
                                                               Diagnostics* diag)
{
    return cached<DescriptionIndex>(path, diag);
}

DescriptionIndex::DescriptionIndex(const CatalogueDocument& doc)
{
    path_ = doc.path();
    LineCursor line(doc);
    const auto addText = [&](pugi::xml_node node) {
        const std::size_t start = texts_.size();
        appendNodeText(node, texts_);
        return since(start);
    };
    for (pugi::xml_node element = firstNode(doc.root()); element; element = nextNode(element)) {
        if (element.type() != pugi::node_element || !element.first_attribute())
            continue;
        Element e;
        e.line = line(element);
        const std::size_t nameAt = texts_.size();
        texts_ += element.first_attribute().value();
        e.name = since(nameAt);
        e.firstItem = static_cast<std::uint32_t>(items_.size());
        forEachNode(element, [&](pugi::xml_node x) {
            Item item;
            item.kind = kindOf(x);
            item.line = line(x);
            switch (item.kind) {
            case Kind::ParmCnt:
            case Kind::AppName:
            case Kind::Formular:
            case Kind::SampleCode:
                item.text = addText(x);
                items_.push_back(item);
                break;
            case Kind::FormularOpt:
                items_.push_back(item);
                forEachNode(x, [&](pugi::xml_node option) {
                    Item o;
                    o.kind = Kind::Option;
                    o.line = line(option);
                    o.text = addText(option);
                    items_.push_back(o);
                });
                break;
            case Kind::ShortDesc:
            case Kind::LongDesc:
                if (const pugi::xml_node first = firstNode(x)) {
                    item.hasFirstNode = true;
                    item.text = addText(first);
                }
                items_.push_back(item);
                break;
            case Kind::Option:
            case Kind::Other:
                items_.push_back(item);
                break;
            }
        });
        e.itemCount = static_cast<std::uint32_t>(items_.size()) - e.firstItem;
        elements_.push_back(e);
    }
    texts_.shrink_to_fit();
    elements_.shrink_to_fit();
    items_.shrink_to_fit();
    // Later elements of a name are chained behind the first, so that all of them are found in
    // document order.
    first_.reserve(elements_.size());
    std::unordered_map<std::string_view, std::uint32_t> last;
    for (std::uint32_t i = 0; i < elements_.size(); ++i) {
        const std::string_view name = view(elements_[i].name);
        const bool isFirst = first_.emplace(name, i + 1).second;
        std::uint32_t& previous = last[name];
        if (!isFirst)
            elements_[previous - 1].nextSameName = i + 1;
        previous = i + 1;
    }
}

std::vector<const DescriptionIndex::Element*> DescriptionIndex::named(const QString& name) const
{
    std::vector<const Element*> found;
    const QByteArray wanted = name.toUtf8();
    auto it = first_.find(std::string_view(wanted.constData(), static_cast<size_t>(wanted.size())));
    if (it == first_.end())
        return found;
    // A name that does not survive UTF-8 (a lone surrogate) must not match by accident.
    if (text(elements_[it->second - 1].name) != name)
        return found;
    for (std::uint32_t i = it->second; i; i = elements_[i - 1].nextSameName)
        found.push_back(&elements_[i - 1]);
    return found;
}

std::size_t DescriptionIndex::memoryUsed() const
{
    // An unordered_map node holds the key, the value and a link, and has a bucket pointer.
    const std::size_t perName =
        sizeof(std::string_view) + sizeof(std::uint32_t) + 2 * sizeof(void*);
    return IndexedTexts::memoryUsed() + bytesOf(elements_) + bytesOf(items_) +
           first_.size() * perName + first_.bucket_count() * sizeof(void*);
}

void clearCatalogueCache()
{
    std::lock_guard lock(cacheMutex);
    cache().clear();
}

} // namespace nlw::catalogue
