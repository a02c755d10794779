#include "catalogue/CatalogueIndex.h"

#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueNodes.h"
#include "catalogue/FileIdentity.h"
#include "catalogue/NodeWalk.h"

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
    const auto doc =
        CatalogueDocument::parse(path, diag, &read, CatalogueDocument::DepthCheck::ByCaller);
    if (!doc)
        return nullptr;
    auto index = Index::build(*doc, diag);
    if (!index)
        return nullptr;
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

namespace {

// The text of one node at a time, gathered from the text nodes the walk meets below it.
class TextCollector {
public:
    explicit TextCollector(std::string& out) : out_(out) {}
    bool active() const { return bool(root_); }
    void begin(pugi::xml_node node)
    {
        root_ = node;
        start_ = out_.size();
        if (isText(node))
            out_ += node.value();
    }
    void enter(pugi::xml_node node)
    {
        if (root_ && isText(node))
            out_ += node.value();
    }
    // Whether node ends the text begun; ref then holds it.
    bool leave(pugi::xml_node node, TextRef* ref)
    {
        if (!root_ || node != root_)
            return false;
        *ref = TextRef{static_cast<std::uint32_t>(start_),
                       static_cast<std::uint32_t>(out_.size() - start_)};
        root_ = pugi::xml_node();
        return true;
    }

private:
    std::string& out_;
    pugi::xml_node root_;
    std::size_t start_ = 0;
};

} // namespace

// ---- category file ----------------------------------------------------------------------------

std::shared_ptr<const CategoryIndex> CategoryIndex::load(const QString& path, Diagnostics* diag)
{
    return cached<CategoryIndex>(path, diag);
}

std::shared_ptr<const CategoryIndex> CategoryIndex::build(const CatalogueDocument& doc,
                                                          Diagnostics* diag)
{
    std::shared_ptr<CategoryIndex> index(new CategoryIndex);
    index->path_ = doc.path();
    if (const pugi::xml_node deep = index->read(doc)) {
        doc.reportTooDeep(deep, diag);
        return nullptr;
    }
    return index;
}

// One walk over the file: categories at depth 2, their statement entries at depth 3.
pugi::xml_node CategoryIndex::read(const CatalogueDocument& doc)
{
    LineCursor line(doc);
    rootLine_ = line(doc.root());
    TextCollector text(texts_);
    const auto enter = [&](pugi::xml_node node, int depth) {
        if (depth > 3 || !isNode(node)) {
            text.enter(node);
        } else if (depth == 2) {
            Category c;
            c.line = line(node);
            c.isElement = node.type() == pugi::node_element;
            c.hasAttribute = hasAttribute(node);
            const std::size_t start = texts_.size();
            texts_ += node.first_attribute().value();
            c.title = since(start);
            c.firstEntry = static_cast<std::uint32_t>(entries_.size());
            categories_.push_back(c);
        } else {
            entries_.push_back(Entry{TextRef{}, line(node)});
            text.begin(node);
            ++categories_.back().entryCount;
        }
    };
    const auto leave = [&](pugi::xml_node node, int) {
        TextRef ref;
        if (text.leave(node, &ref))
            entries_.back().name = ref;
    };
    const pugi::xml_node deep = walkNodes(doc.root(), MaxDepth, enter, leave);
    texts_.shrink_to_fit();
    categories_.shrink_to_fit();
    entries_.shrink_to_fit();
    return deep;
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

std::shared_ptr<const DescriptionIndex> DescriptionIndex::build(const CatalogueDocument& doc,
                                                                Diagnostics* diag)
{
    std::shared_ptr<DescriptionIndex> index(new DescriptionIndex);
    index->path_ = doc.path();
    if (const pugi::xml_node deep = index->read(doc)) {
        doc.reportTooDeep(deep, diag);
        return nullptr;
    }
    index->indexNames();
    return index;
}

// One walk over the file: statement elements at depth 2, the children the record is filled
// from at depth 3, options and the first node of ShortDesc and LongDesc at depth 4.
pugi::xml_node DescriptionIndex::read(const CatalogueDocument& doc)
{
    LineCursor line(doc);
    TextCollector text(texts_);
    bool inElement = false;    // below a statement element with a name
    Kind parent = Kind::Other; // the kind of the depth-3 item being walked
    bool firstSeen = false;    // below ShortDesc or LongDesc: its first node was met
    const auto addItem = [&](pugi::xml_node node, Kind kind) {
        Item item;
        item.kind = kind;
        item.line = line(node);
        items_.push_back(item);
        ++elements_.back().itemCount;
    };
    const auto enter = [&](pugi::xml_node node, int depth) {
        if (depth == 2) {
            inElement = node.type() == pugi::node_element && node.first_attribute();
            if (inElement) {
                Element e;
                e.line = line(node);
                const std::size_t start = texts_.size();
                texts_ += node.first_attribute().value();
                e.name = since(start);
                e.firstItem = static_cast<std::uint32_t>(items_.size());
                elements_.push_back(e);
            }
            return;
        }
        if (depth > 4 || !inElement || !isNode(node)) {
            text.enter(node);
            return;
        }
        if (depth == 3) {
            parent = kindOf(node);
            firstSeen = false;
            addItem(node, parent);
            switch (parent) {
            case Kind::ParmCnt:
            case Kind::AppName:
            case Kind::Formular:
            case Kind::SampleCode:
                text.begin(node);
                break;
            default:
                break;
            }
            return;
        }
        // depth 4
        if (parent == Kind::FormularOpt) {
            addItem(node, Kind::Option);
            text.begin(node);
        } else if ((parent == Kind::ShortDesc || parent == Kind::LongDesc) && !firstSeen) {
            firstSeen = true;
            items_.back().hasFirstNode = true;
            text.begin(node);
        } else {
            text.enter(node);
        }
    };
    const auto leave = [&](pugi::xml_node node, int) {
        // Texts are never nested, and each belongs to the last item added.
        TextRef ref;
        if (text.leave(node, &ref))
            items_.back().text = ref;
    };
    const pugi::xml_node deep = walkNodes(doc.root(), MaxDepth, enter, leave);
    texts_.shrink_to_fit();
    elements_.shrink_to_fit();
    items_.shrink_to_fit();
    return deep;
}

// Later elements of a name are chained behind the first, so that all of them are found in
// document order.
void DescriptionIndex::indexNames()
{
    first_.reserve(elements_.size());
    std::vector<std::uint32_t> lastOfFirst(elements_.size()); // by the first's index
    for (std::uint32_t i = 0; i < elements_.size(); ++i) {
        const auto [at, isFirst] = first_.emplace(view(elements_[i].name), i + 1);
        std::uint32_t& last = lastOfFirst[at->second - 1];
        if (!isFirst)
            elements_[last - 1].nextSameName = i + 1;
        last = i + 1;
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
