#include "catalogue/CatalogueIndex.h"

#include "base/FileIdentity.h"
#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueNodes.h"
#include "catalogue/NodeWalk.h"

#include <QFile>

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

namespace nlw::catalogue {

namespace {

// Lines of offsets met in increasing order, counted as they are met.
class LineCursor {
public:
    explicit LineCursor(std::string_view text, int firstLine = 1)
        : text_(text), line_(firstLine), first_(firstLine)
    {
    }
    int at(std::ptrdiff_t offset)
    {
        offset = std::clamp<std::ptrdiff_t>(offset, 0, std::ssize(text_));
        if (offset < last_) // never in document order; count afresh
            restart();
        line_ += static_cast<int>(std::count(text_.begin() + last_, text_.begin() + offset, '\n'));
        last_ = offset;
        return line_;
    }
    void restart()
    {
        last_ = 0;
        line_ = first_;
    }

private:
    std::string_view text_;
    std::ptrdiff_t last_ = 0;
    int line_;
    int first_;
};

// Kept indexes by file and kind, with the identity of the file they were built from.
struct CacheEntry {
    FileIdentity identity;
    std::shared_ptr<const IndexedTexts> index;
};

// One reading of a file into an index: the index or null, what was reported, and the identity
// of the file it was read from. It stands for the file only when the file did not change while
// being read and its identity was settled then: a rewrite within the same tick of the file
// system's clock can keep every time stamp, and one of the same size the whole identity.
struct Loaded {
    std::shared_ptr<const IndexedTexts> index;
    Diagnostics diag;
    FileIdentity identity;
    bool unchanged = false;
    bool settled = false;

    bool standsFor(const std::optional<FileIdentity>& now) const
    {
        return unchanged && settled && now && *now == identity;
    }
};

std::optional<FileIdentity> identityNow(const QString& path)
{
    return identityOf(QFile::encodeName(path).constData());
}

using Key = std::pair<QString, int>;

std::mutex cacheMutex;
std::map<Key, CacheEntry>& cache()
{
    static std::map<Key, CacheEntry> entries;
    return entries;
}
// Readings begun ahead of their first use, on threads of their own.
std::map<Key, std::shared_future<Loaded>>& pending()
{
    static std::map<Key, std::shared_future<Loaded>> readings;
    return readings;
}

template <class Index> Key keyOf(const QString& path)
{
    return {path, std::is_same_v<Index, CategoryIndex> ? 0 : 1};
}

template <class Index> Loaded loadNow(const QString& path)
{
    Loaded loaded;
    const auto doc = CatalogueDocument::read(path, &loaded.diag, &loaded.identity);
    if (doc)
        loaded.index = Index::build(*doc, &loaded.diag);
    loaded.settled = loaded.identity.isSettled();
    loaded.unchanged = doc && identityNow(path) == loaded.identity;
    return loaded;
}

template <class Index> std::shared_ptr<const Index> cached(const QString& path, Diagnostics* diag)
{
    const Key key = keyOf<Index>(path);
    const std::optional<FileIdentity> now = identityNow(path);
    std::optional<std::shared_future<Loaded>> ahead;
    {
        std::lock_guard lock(cacheMutex);
        auto it = cache().find(key);
        if (now && it != cache().end() && it->second.identity == *now)
            return std::static_pointer_cast<const Index>(it->second.index);
        cache().erase(key);
        if (auto p = pending().find(key); p != pending().end()) {
            ahead = p->second;
            pending().erase(p);
        }
    }
    Loaded loaded;
    // A reading begun ahead serves when the file is still the one it read.
    if (ahead && ahead->get().standsFor(now))
        loaded = ahead->get();
    else
        loaded = loadNow<Index>(path);
    if (diag)
        diag->insert(diag->end(), loaded.diag.begin(), loaded.diag.end());
    if (loaded.index && loaded.standsFor(identityNow(path))) {
        std::lock_guard lock(cacheMutex);
        // An installation has two files; tools and tests that visit many folders must not
        // keep every index they ever built.
        if (cache().size() >= 16 && !cache().count(key))
            cache().clear();
        cache()[key] = CacheEntry{loaded.identity, loaded.index};
    }
    return std::static_pointer_cast<const Index>(loaded.index);
}

template <class Index> void readAhead(const QString& path)
{
    const Key key = keyOf<Index>(path);
    const std::optional<FileIdentity> now = identityNow(path);
    std::lock_guard lock(cacheMutex);
    auto it = cache().find(key);
    if ((now && it != cache().end() && it->second.identity == *now) || pending().count(key))
        return;
    // Without a thread to spare, the first use reads the file as it always could.
    try {
        pending()[key] = std::async(std::launch::async, loadNow<Index>, path).share();
    } catch (const std::system_error&) {
    }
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
    void reset() { root_ = pugi::xml_node(); }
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

void CategoryIndex::readAhead(const QString& path)
{
    nlw::catalogue::readAhead<CategoryIndex>(path);
}

std::shared_ptr<const CategoryIndex> CategoryIndex::build(CatalogueDocument& doc, Diagnostics* diag)
{
    std::shared_ptr<CategoryIndex> index(new CategoryIndex);
    index->path_ = doc.path();
    if (!index->read(doc, diag))
        return nullptr;
    return index;
}

// One pass over each child of the root: categories at depth 2, their statement entries at
// depth 3.
bool CategoryIndex::read(CatalogueDocument& doc, Diagnostics* diag)
{
    LineCursor line(doc.text());
    std::ptrdiff_t base = 0; // of the nodes being walked
    std::ptrdiff_t deep = -1;
    TextCollector text(texts_);
    const auto enter = [&](pugi::xml_node node, int depth) {
        if (depth > 3 || !isNode(node)) {
            text.enter(node);
        } else if (depth == 2) {
            Category c;
            c.line = line.at(base + node.offset_debug());
            c.isElement = node.type() == pugi::node_element;
            c.hasAttribute = hasAttribute(node);
            const std::size_t start = texts_.size();
            texts_ += node.first_attribute().value();
            c.title = since(start);
            c.firstEntry = static_cast<std::uint32_t>(entries_.size());
            categories_.push_back(c);
        } else {
            entries_.push_back(Entry{TextRef{}, line.at(base + node.offset_debug())});
            text.begin(node);
            ++categories_.back().entryCount;
        }
    };
    const auto leave = [&](pugi::xml_node node, int) {
        TextRef ref;
        if (text.leave(node, &ref))
            entries_.back().name = ref;
    };
    const auto visit = [&](const RootChild& child) {
        if (deep >= 0)
            return;
        base = child.base;
        enter(child.node, 2);
        if (const pugi::xml_node tooDeep = walkNodes(child.node, MaxDepth, enter, leave, 3))
            deep = child.offsetOf(tooDeep);
        else
            leave(child.node, 2);
    };
    const auto restart = [&] {
        line.restart();
        deep = -1;
        text.reset();
        texts_.clear();
        categories_.clear();
        entries_.clear();
    };
    if (!doc.visitRootChildren(diag, visit, restart))
        return false;
    if (deep >= 0) {
        doc.reportTooDeep(deep, diag);
        return false;
    }
    rootLine_ = line.at(doc.rootOffset() + 1);
    texts_.shrink_to_fit();
    categories_.shrink_to_fit();
    entries_.shrink_to_fit();
    return true;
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

void DescriptionIndex::readAhead(const QString& path)
{
    nlw::catalogue::readAhead<DescriptionIndex>(path);
}

// Only the statement elements of the root are visited; each keeps where its text lies (up to
// where the next child of the root begins, or for the last, the end of the file, whose root end
// tag then closes the parse of that element), and is parsed from there when it is chosen.
namespace {

// The statement elements of one part of the description file, as its thread finds them.
struct ElementsFound {
    std::vector<DescriptionIndex::Element> elements;
    std::string names;
    std::ptrdiff_t firstStart = -1; // of the part's first child of the root
    bool open = false;              // whether the last element's range waits for its end

    void endOpen(std::ptrdiff_t at)
    {
        if (open)
            elements.back().range.length =
                static_cast<std::uint32_t>(at) - elements.back().range.offset;
        open = false;
    }
    void visit(const RootChild& child)
    {
        if (firstStart < 0)
            firstStart = child.start();
        endOpen(child.start());
        const pugi::xml_node node = child.node;
        if (node.type() != pugi::node_element || !node.first_attribute())
            return;
        DescriptionIndex::Element e;
        e.range.offset = static_cast<std::uint32_t>(child.start());
        const std::size_t at = names.size();
        names += node.first_attribute().value();
        e.name =
            TextRef{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(names.size() - at)};
        elements.push_back(e);
        open = true;
    }
};

} // namespace

std::shared_ptr<const DescriptionIndex> DescriptionIndex::build(CatalogueDocument& doc,
                                                                Diagnostics* diag)
{
    std::shared_ptr<DescriptionIndex> index(new DescriptionIndex);
    index->path_ = doc.path();
    std::vector<ElementsFound> parts;
    if (!doc.visitRootChildrenInParts(
            diag, [&](std::size_t count) { parts.assign(count, ElementsFound()); },
            [&](std::size_t part, const RootChild& child) { parts[part].visit(child); }))
        return nullptr;
    // Each part's last element ends where the next part's first child begins.
    std::size_t elements = 0;
    std::size_t names = 0;
    std::ptrdiff_t next = std::ssize(doc.text());
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        part->endOpen(next);
        if (part->firstStart >= 0)
            next = part->firstStart;
        elements += part->elements.size();
        names += part->names.size();
    }
    index->elements_.reserve(elements);
    index->names_.reserve(names);
    for (const ElementsFound& part : parts) {
        const auto shift = static_cast<std::uint32_t>(index->names_.size());
        index->names_ += part.names;
        for (Element e : part.elements) {
            e.name.offset += shift;
            index->elements_.push_back(e);
        }
    }
    index->file_ = doc.takeText();
    index->indexNames();
    return index;
}

// Later elements of a name are chained behind the first, so that all of them are found in
// document order. The first of each name is found by open addressing in one array, which a
// hundred thousand names fill in a fraction of the time of a node-based map.
void DescriptionIndex::indexNames()
{
    std::size_t length = 16;
    while (length < 2 * elements_.size())
        length *= 2;
    firstOfName_.assign(length, 0);
    std::vector<std::uint32_t> lastOfFirst(elements_.size()); // by the first's index
    for (std::uint32_t i = 0; i < elements_.size(); ++i) {
        std::uint32_t& slot = slotOf(nameView(elements_[i]));
        if (!slot)
            slot = i + 1;
        std::uint32_t& last = lastOfFirst[slot - 1];
        if (slot != i + 1)
            elements_[last - 1].nextSameName = i + 1;
        last = i + 1;
    }
}

std::uint32_t& DescriptionIndex::slotOf(std::string_view name)
{
    return const_cast<std::uint32_t&>(std::as_const(*this).slotOf(name));
}

const std::uint32_t& DescriptionIndex::slotOf(std::string_view name) const
{
    const std::size_t mask = firstOfName_.size() - 1;
    for (std::size_t at = std::hash<std::string_view>()(name) & mask;; at = (at + 1) & mask) {
        const std::uint32_t& slot = firstOfName_[at];
        if (!slot || nameView(elements_[slot - 1]) == name)
            return slot;
    }
}

std::vector<const DescriptionIndex::Element*> DescriptionIndex::named(const QString& name) const
{
    std::vector<const Element*> found;
    const QByteArray wanted = name.toUtf8();
    const std::uint32_t first =
        slotOf(std::string_view(wanted.constData(), static_cast<size_t>(wanted.size())));
    if (!first)
        return found;
    // A name that does not survive UTF-8 (a lone surrogate) must not match by accident.
    if (this->name(elements_[first - 1]) != name)
        return found;
    for (std::uint32_t i = first; i; i = elements_[i - 1].nextSameName)
        found.push_back(&elements_[i - 1]);
    return found;
}

std::unique_ptr<DescriptionIndex::Statement> DescriptionIndex::parse(const Element& e,
                                                                     Diagnostics* diag) const
{
    std::unique_ptr<Statement> s(new Statement(*this, e));
    // The whole file was well formed when it was read, and the text kept is that file's, so
    // the element parses; only the last one is followed by the root's end tag.
    const pugi::xml_parse_result result = s->doc_.load_buffer(
        e.range.length ? file_.data() + e.range.offset : "", e.range.length,
        CatalogueDocument::ParseOptions | pugi::parse_fragment, pugi::encoding_utf8);
    const pugi::xml_node element = s->doc_.first_child();
    if ((!result && result.status != pugi::status_end_element_mismatch) ||
        element.type() != pugi::node_element) {
        if (diag)
            diag->push_back(Diagnostic{path_, lineAt(e.range.offset),
                                       QStringLiteral("the statement cannot be read "
                                                      "again: %1")
                                           .arg(QString::fromUtf8(result.description()))});
        return nullptr;
    }
    // The element stands at level 2 of the file.
    const auto none = [](pugi::xml_node, int) {};
    if (const pugi::xml_node deep = walkNodes(element, MaxDepth - 1, none, none)) {
        if (diag)
            diag->push_back(Diagnostic{
                path_, s->lineOf(deep),
                QStringLiteral("elements are nested more than %1 levels deep").arg(MaxDepth)});
        return nullptr;
    }
    return s;
}

void DescriptionIndex::visitStatements(
    const std::function<void(const Element&, pugi::xml_node)>& f) const
{
    pugi::xml_document doc;
    if (!doc.load_buffer(file_.data(), file_.size(), CatalogueDocument::ParseOptions,
                         pugi::encoding_utf8))
        return;
    std::size_t i = 0;
    for (pugi::xml_node node = doc.document_element().first_child(); node && i < elements_.size();
         node = node.next_sibling()) {
        if (node.type() == pugi::node_element && node.first_attribute())
            f(elements_[i++], node);
    }
}

DescriptionIndex::Statement::Statement(const DescriptionIndex& index, const Element& element)
    : index_(index), element_(element)
{
}

pugi::xml_node DescriptionIndex::Statement::element() const
{
    return doc_.first_child();
}

int DescriptionIndex::Statement::lineOf(pugi::xml_node node) const
{
    return index_.lineAt(element_.range.offset + (node ? node.offset_debug() : 0));
}

// Lines are asked for only when there is a problem to report; the line breaks are found once.
int DescriptionIndex::lineAt(std::ptrdiff_t offset) const
{
    std::call_once(linesCounted_, [this] {
        const std::string_view text = file_.view();
        for (std::size_t at = text.find('\n'); at != std::string_view::npos;
             at = text.find('\n', at + 1))
            lineBreaks_.push_back(static_cast<std::uint32_t>(at));
    });
    return 1 + static_cast<int>(std::lower_bound(lineBreaks_.begin(), lineBreaks_.end(),
                                                 static_cast<std::uint32_t>(offset)) -
                                lineBreaks_.begin());
}

std::size_t DescriptionIndex::memoryUsed() const
{
    return IndexedTexts::memoryUsed() + file_.size() + names_.capacity() + bytesOf(elements_) +
           bytesOf(firstOfName_);
}

void clearCatalogueCache()
{
    std::map<Key, std::shared_future<Loaded>> readings;
    {
        std::lock_guard lock(cacheMutex);
        cache().clear();
        readings.swap(pending());
    }
    // Readings still under way end here, outside the lock.
    for (auto& [key, reading] : readings)
        reading.wait();
}

} // namespace nlw::catalogue
