#include "catalogue/CatalogueIndex.h"

#include "base/ContentHash.h"
#include "base/FileIdentity.h"
#include "base/LineCursor.h"
#include "base/RegularFile.h"
#include "catalogue/CatalogueCacheFile.h"
#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueNodes.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/NodeWalk.h"
#include "catalogue/StatementTable.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace nlw::catalogue {

namespace {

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
    // Whether the text indexed is the file's bytes as they are (not decoded from another
    // encoding), so that the cache file's offsets are the file's; and their hash, when the
    // identity alone cannot stand for them.
    bool asWritten = false;
    std::uint64_t contentHash = 0;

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
    loaded.settled = loaded.identity.isSettled();
    if (doc) {
        loaded.asWritten = !doc->decoded();
        if (!loaded.settled && loaded.asWritten)
            loaded.contentHash = contentHash(doc->text());
        loaded.index = Index::build(*doc, &loaded.diag);
    }
    loaded.unchanged = doc && identityNow(path) == loaded.identity;
    return loaded;
}

QString folderOf(const QString& path)
{
    return path.left(path.lastIndexOf(u'/'));
}

QString fileIn(const QString& folder, const char* name)
{
    return folder + u'/' + QLatin1String(name);
}

// Whether path is one of the two files of a catalogue folder, which the cache file serves.
bool isCatalogueFile(const QString& path, int kind)
{
    return path == fileIn(folderOf(path), kind == 0 ? CategoryFileName : DescriptionFileName);
}

// The readings of a folder's files that wait for the other file's, to be written to the cache
// file together.
struct Fresh {
    CatalogueFileKey key;
    std::shared_ptr<const IndexedTexts> index;
};
std::map<Key, Fresh>& freshReadings()
{
    static std::map<Key, Fresh> readings;
    return readings;
}

// Called with a reading that found its file sound; writes the cache file once both files of the
// folder were read so.
void offerToCacheFile(const Key& key, const Loaded& loaded)
{
    if (!loaded.index || !loaded.unchanged || !loaded.asWritten ||
        !isCatalogueFile(key.first, key.second))
        return;
    const QString folder = folderOf(key.first);
    const Key categories{fileIn(folder, CategoryFileName), 0};
    const Key descriptions{fileIn(folder, DescriptionFileName), 1};
    Fresh category, description;
    {
        std::lock_guard lock(cacheMutex);
        auto& fresh = freshReadings();
        if (fresh.size() >= 16 && !fresh.count(key))
            fresh.clear();
        fresh[key] = Fresh{CatalogueFileKey{loaded.identity, loaded.settled, loaded.contentHash},
                           loaded.index};
        const auto c = fresh.find(categories);
        const auto d = fresh.find(descriptions);
        if (c == fresh.end() || d == fresh.end())
            return;
        category = c->second;
        description = d->second;
        fresh.erase(c);
        fresh.erase(d);
    }
    // The statement table is made for the cache file only where one can be written.
    if (!cacheFileWritable(folder))
        return;
    // Both must still be the files read, or the cache file would pair two versions wrongly.
    if (identityNow(categories.first) != category.key.identity ||
        identityNow(descriptions.first) != description.key.identity)
        return;
    const auto categoryIndex = std::static_pointer_cast<const CategoryIndex>(category.index);
    const auto descriptionIndex =
        std::static_pointer_cast<const DescriptionIndex>(description.index);
    writeCacheFile(folder, category.key, *categoryIndex, description.key, *descriptionIndex,
                   *StatementTable::of(categoryIndex, descriptionIndex));
}

// The indexes of both files of path's folder from its cache file, when it matches them; kept
// when both files' identities stand for them from now on.
template <class Index> std::shared_ptr<const Index> fromCacheFile(const QString& path)
{
    const int kind = std::is_same_v<Index, CategoryIndex> ? 0 : 1;
    if (!isCatalogueFile(path, kind))
        return nullptr;
    const QString folder = folderOf(path);
    const QString categoryPath = fileIn(folder, CategoryFileName);
    const QString descriptionPath = fileIn(folder, DescriptionFileName);
    const std::optional<MappedTables> tables = mapCacheFile(folder, categoryPath, descriptionPath);
    if (!tables)
        return nullptr;
    auto categories = CategoryIndex::fromTables(categoryPath, *tables);
    auto descriptions = DescriptionIndex::fromTables(descriptionPath, *tables);
    if (!categories || !descriptions)
        return nullptr;
    categories->setMappedTable(StatementTable::fromTables(*tables));
    const auto categoryNow = identityNow(categoryPath);
    const auto descriptionNow = identityNow(descriptionPath);
    if (categoryNow && categoryNow->isSettled() && descriptionNow && descriptionNow->isSettled()) {
        std::lock_guard lock(cacheMutex);
        if (cache().size() >= 14)
            cache().clear();
        cache()[{categoryPath, 0}] = CacheEntry{*categoryNow, categories};
        cache()[{descriptionPath, 1}] = CacheEntry{*descriptionNow, descriptions};
    }
    if constexpr (std::is_same_v<Index, CategoryIndex>)
        return categories;
    else
        return descriptions;
}

// The mappings of a folder's cache file begun ahead of the first use of its indexes, by folder,
// until that use; and their count, so that every other use looks no further.
std::map<QString, std::shared_future<void>>& mappingsAhead()
{
    static std::map<QString, std::shared_future<void>> mappings;
    return mappings;
}
std::atomic<std::size_t> mappingsAheadCount{0};

template <class Index> constexpr int kindOf()
{
    return std::is_same_v<Index, CategoryIndex> ? 0 : 1;
}

// Waits for the mapping of path's folder begun ahead, if one was: what it kept or began then
// serves this use.
void awaitMappingAhead(const QString& path, int kind)
{
    if (mappingsAheadCount.load() == 0 || !isCatalogueFile(path, kind))
        return;
    const QString folder = folderOf(path);
    std::shared_future<void> mapping;
    {
        std::lock_guard lock(cacheMutex);
        const auto it = mappingsAhead().find(folder);
        if (it == mappingsAhead().end())
            return;
        mapping = it->second;
    }
    mapping.wait();
    std::lock_guard lock(cacheMutex);
    auto& mappings = mappingsAhead();
    // Done: what it kept or began serves from now on. Only a finished one is let go here: the
    // last holder of a running one would wait for it, and it takes this lock.
    if (const auto it = mappings.find(folder);
        it != mappings.end() &&
        it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        mappings.erase(it);
    mappingsAheadCount = mappings.size();
}

template <class Index> std::shared_ptr<const Index> cached(const QString& path, Diagnostics* diag)
{
    awaitMappingAhead(path, kindOf<Index>());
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
    if (ahead && ahead->get().standsFor(now)) {
        loaded = ahead->get();
    } else {
        if (auto mapped = fromCacheFile<Index>(path))
            return mapped;
        loaded = loadNow<Index>(path);
    }
    offerToCacheFile(key, loaded);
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

// Whether the index of path is kept for the file as it is now, or its reading under way.
template <class Index> bool keptOrPending(const QString& path)
{
    const Key key = keyOf<Index>(path);
    const std::optional<FileIdentity> now = identityNow(path);
    std::lock_guard lock(cacheMutex);
    const auto it = cache().find(key);
    return (now && it != cache().end() && it->second.identity == *now) || pending().count(key);
}

template <class Index> void readFileAhead(const QString& path)
{
    const Key key = keyOf<Index>(path);
    if (keptOrPending<Index>(path))
        return;
    std::lock_guard lock(cacheMutex);
    if (pending().count(key))
        return;
    // Without a thread to spare, the first use reads the file as it always could.
    try {
        pending()[key] = std::async(std::launch::async, loadNow<Index>, path).share();
    } catch (const std::system_error&) {
    }
}

// Both files of a folder from its cache file, or else their readings begun.
void mapOrReadFolderAhead(const QString& folder)
{
    const QString categoryPath = fileIn(folder, CategoryFileName);
    if (fromCacheFile<CategoryIndex>(categoryPath))
        return;
    readFileAhead<CategoryIndex>(categoryPath);
    readFileAhead<DescriptionIndex>(fileIn(folder, DescriptionFileName));
}

// Begins the mapping of path's folder's cache file on a thread of its own, which begins the
// files' readings if the cache file does not serve (mapping and checking it took 1 to 3 ms of
// the picker's first open at 100,000 statements, while the window is made meanwhile); false
// when path is no catalogue file or no thread could be had.
bool mapFolderAhead(const QString& path, int kind)
{
    if (!isCatalogueFile(path, kind))
        return false;
    const QString folder = folderOf(path);
    std::lock_guard lock(cacheMutex);
    auto& mappings = mappingsAhead();
    if (const auto it = mappings.find(folder); it != mappings.end()) {
        // Under way: it serves both files.
        if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return true;
        mappings.erase(it);
    }
    for (auto it = mappings.begin(); mappings.size() >= 16 && it != mappings.end();) {
        if (it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            it = mappings.erase(it);
        else
            ++it;
    }
    try {
        mappings[folder] = std::async(std::launch::async, mapOrReadFolderAhead, folder).share();
        mappingsAheadCount = mappings.size();
        return true;
    } catch (const std::system_error&) {
        mappingsAheadCount = mappings.size();
        return false;
    }
}

template <class Index> void readAhead(const QString& path)
{
    if (keptOrPending<Index>(path) || mapFolderAhead(path, kindOf<Index>()))
        return;
    // Mapping the cache file costs far less than a thread's reading.
    if (fromCacheFile<Index>(path))
        return;
    readFileAhead<Index>(path);
}

template <class T> std::size_t bytesOf(const std::vector<T>& v)
{
    return v.capacity() * sizeof(T);
}

} // namespace

std::size_t IndexedTexts::memoryUsed() const
{
    return sizeof(*this) + kept_ + static_cast<std::size_t>(path_.capacity()) * 2;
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

// What a reading of the category file builds, which the index's views point into.
struct CategoryIndex::Built {
    std::string texts;
    std::vector<Category> categories;
    std::vector<Entry> entries;

    TextRef since(std::size_t start) const
    {
        return TextRef{static_cast<std::uint32_t>(start),
                       static_cast<std::uint32_t>(texts.size() - start)};
    }
};

std::shared_ptr<const CategoryIndex> CategoryIndex::build(CatalogueDocument& doc, Diagnostics* diag)
{
    std::shared_ptr<CategoryIndex> index(new CategoryIndex);
    index->path_ = doc.path();
    auto built = std::make_shared<Built>();
    if (!index->read(doc, *built, diag))
        return nullptr;
    index->texts_ = built->texts;
    index->categories_ = built->categories;
    index->entries_ = built->entries;
    index->kept_ = built->texts.capacity() + bytesOf(built->categories) + bytesOf(built->entries);
    index->keeper_ = std::move(built);
    return index;
}

// One pass over each child of the root: categories at depth 2, their statement entries at
// depth 3.
bool CategoryIndex::read(CatalogueDocument& doc, Built& built, Diagnostics* diag)
{
    std::string& texts = built.texts;
    std::vector<Category>& categories = built.categories;
    std::vector<Entry>& entries = built.entries;
    LineCursor line(doc.text());
    std::ptrdiff_t base = 0; // of the nodes being walked
    std::ptrdiff_t deep = -1;
    TextCollector text(texts);
    const auto enter = [&](pugi::xml_node node, int depth) {
        if (depth > 3 || !isNode(node)) {
            text.enter(node);
        } else if (depth == 2) {
            Category c;
            c.line = line.at(base + node.offset_debug());
            c.isElement = node.type() == pugi::node_element;
            c.hasAttribute = hasAttribute(node);
            const std::size_t start = texts.size();
            texts += node.first_attribute().value();
            c.title = built.since(start);
            c.firstEntry = static_cast<std::uint32_t>(entries.size());
            categories.push_back(c);
        } else {
            entries.push_back(Entry{TextRef{}, line.at(base + node.offset_debug())});
            text.begin(node);
            ++categories.back().entryCount;
        }
    };
    const auto leave = [&](pugi::xml_node node, int) {
        TextRef ref;
        if (text.leave(node, &ref))
            entries.back().name = ref;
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
        texts.clear();
        categories.clear();
        entries.clear();
    };
    if (!doc.visitRootChildren(diag, visit, restart))
        return false;
    if (deep >= 0) {
        doc.reportTooDeep(deep, diag);
        return false;
    }
    rootLine_ = line.at(doc.rootOffset() + 1);
    texts.shrink_to_fit();
    categories.shrink_to_fit();
    entries.shrink_to_fit();
    return true;
}

std::size_t CategoryIndex::memoryUsed() const
{
    return IndexedTexts::memoryUsed();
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
// tag then closes the parse of that element), and is parsed from there when it is chosen. The
// texts a search looks at are taken while the element is parsed anyway.
namespace {

// The statement elements of one part of the description file, as its thread finds them.
struct ElementsFound {
    std::vector<DescriptionIndex::Element> elements;
    std::string names;
    std::string texts;
    std::ptrdiff_t firstStart = -1; // of the part's first child of the root
    bool open = false;              // whether the last element's range waits for its end

    void endOpen(std::ptrdiff_t at)
    {
        if (open)
            elements.back().range.length =
                static_cast<std::uint32_t>(at) - elements.back().range.offset;
        open = false;
    }
    TextRef textOf(pugi::xml_node x)
    {
        const std::size_t at = texts.size();
        appendNodeText(x, texts);
        return TextRef{static_cast<std::uint32_t>(at),
                       static_cast<std::uint32_t>(texts.size() - at)};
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
        // As the record would take them: the later child of a kind wins.
        forEachNode(node, [&](pugi::xml_node x) {
            if (x.type() != pugi::node_element)
                return;
            const std::string_view kind = x.name();
            if (kind == "Formular")
                e.formula = textOf(x);
            else if (kind == "SampleCode")
                e.sample = textOf(x);
            else if (kind == "AppName")
                e.pageKind = textOf(x);
        });
        elements.push_back(e);
        open = true;
    }
};

std::size_t slotFor(std::string_view name, std::size_t length)
{
    return std::hash<std::string_view>()(name) & (length - 1);
}

} // namespace

// What a reading of the description file builds, which the index's views point into.
struct DescriptionIndex::Built {
    std::vector<Element> elements;
    std::vector<std::uint32_t> firstOfName;
    std::string names;
    std::string texts;
    TextBuffer file;

    std::string_view nameView(const Element& e) const
    {
        return std::string_view(names).substr(e.name.offset, e.name.length);
    }
    // Later elements of a name are chained behind the first, so that all of them are found in
    // document order. The first of each name is found by open addressing in one array, which a
    // hundred thousand names fill in a fraction of the time of a node-based map.
    void indexNames()
    {
        std::size_t length = 16;
        while (length < 2 * elements.size())
            length *= 2;
        firstOfName.assign(length, 0);
        std::vector<std::uint32_t> lastOfFirst(elements.size()); // by the first's index
        for (std::uint32_t i = 0; i < elements.size(); ++i) {
            const std::string_view name = nameView(elements[i]);
            std::size_t at = slotFor(name, length);
            while (firstOfName[at] && nameView(elements[firstOfName[at] - 1]) != name)
                at = (at + 1) & (length - 1);
            std::uint32_t& slot = firstOfName[at];
            if (!slot)
                slot = i + 1;
            std::uint32_t& last = lastOfFirst[slot - 1];
            if (slot != i + 1)
                elements[last - 1].nextSameName = i + 1;
            last = i + 1;
        }
    }
};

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
    std::size_t texts = 0;
    std::ptrdiff_t next = std::ssize(doc.text());
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        part->endOpen(next);
        if (part->firstStart >= 0)
            next = part->firstStart;
        elements += part->elements.size();
        names += part->names.size();
        texts += part->texts.size();
    }
    auto built = std::make_shared<Built>();
    built->elements.reserve(elements);
    built->names.reserve(names);
    built->texts.reserve(texts);
    for (const ElementsFound& part : parts) {
        const auto nameShift = static_cast<std::uint32_t>(built->names.size());
        const auto textShift = static_cast<std::uint32_t>(built->texts.size());
        built->names += part.names;
        built->texts += part.texts;
        for (Element e : part.elements) {
            e.name.offset += nameShift;
            for (TextRef* ref : {&e.formula, &e.sample, &e.pageKind}) {
                if (ref->length != NoText)
                    ref->offset += textShift;
            }
            built->elements.push_back(e);
        }
    }
    built->file = doc.takeText();
    built->indexNames();
    index->elements_ = built->elements;
    index->firstOfName_ = built->firstOfName;
    index->names_ = built->names;
    index->texts_ = built->texts;
    index->file_ = built->file.view();
    index->kept_ = built->file.size() + built->names.capacity() + built->texts.capacity() +
                   bytesOf(built->elements) + bytesOf(built->firstOfName);
    index->keeper_ = std::move(built);
    return index;
}

std::uint32_t DescriptionIndex::firstNamed(std::string_view name) const
{
    const std::size_t mask = firstOfName_.size() - 1;
    for (std::size_t at = slotFor(name, firstOfName_.size()), probes = 0;
         probes < firstOfName_.size(); at = (at + 1) & mask, ++probes) {
        const std::uint32_t slot = firstOfName_[at];
        if (!slot || nameView(elements_[slot - 1]) == name)
            return slot;
    }
    return 0;
}

std::vector<const DescriptionIndex::Element*> DescriptionIndex::named(const QString& name) const
{
    std::vector<const Element*> found;
    const QByteArray wanted = name.toUtf8();
    const std::uint32_t first =
        firstNamed(std::string_view(wanted.constData(), static_cast<size_t>(wanted.size())));
    if (!first)
        return found;
    // A name that does not survive UTF-8 (a lone surrogate) must not match by accident.
    if (this->name(elements_[first - 1]) != name)
        return found;
    for (std::uint32_t i = first; i; i = elements_[i - 1].nextSameName)
        found.push_back(&elements_[i - 1]);
    return found;
}

DescriptionIndex::Described DescriptionIndex::described(std::string_view name) const
{
    Described d;
    for (std::uint32_t i = firstNamed(name); i; i = elements_[i - 1].nextSameName) {
        const Element& e = elements_[i - 1];
        if (e.formula.length != NoText)
            d.formula = view(e.formula);
        if (e.sample.length != NoText)
            d.sample = view(e.sample);
        if (e.pageKind.length != NoText)
            d.pageKind = view(e.pageKind);
    }
    return d;
}

std::string_view DescriptionIndex::rangeOf(const Element& e, std::string& buffer,
                                           QString* problem) const
{
    if (!fromCacheFile_)
        return file_.substr(e.range.offset, e.range.length);
    // Only the version of the file the cache was made of is read.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *problem = QStringLiteral("the file cannot be opened again");
        return {};
    }
    buffer.resize(e.range.length);
    std::size_t done = 0;
    const bool same = identityOf(fd) == identity_;
    while (same && done < buffer.size()) {
        const ssize_t n = ::pread(fd, buffer.data() + done, buffer.size() - done,
                                  static_cast<off_t>(e.range.offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!same || done < buffer.size()) {
        *problem = QStringLiteral("the file changed since it was read");
        return {};
    }
    return buffer;
}

std::unique_ptr<DescriptionIndex::Statement> DescriptionIndex::parse(const Element& e,
                                                                     Diagnostics* diag) const
{
    std::unique_ptr<Statement> s(new Statement(*this, e));
    std::string buffer;
    QString problem;
    const std::string_view range = rangeOf(e, buffer, &problem);
    if (!problem.isEmpty()) {
        if (diag)
            diag->push_back(Diagnostic{
                path_, 0, QStringLiteral("the statement cannot be read again: %1").arg(problem)});
        return nullptr;
    }
    // The whole file was well formed when it was read, and the text kept is that file's, so
    // the element parses; only the last one is followed by the root's end tag.
    const pugi::xml_parse_result result = s->doc_.load_buffer(
        range.empty() ? "" : range.data(), range.size(),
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

// Lines are asked for only when there is a problem to report; the line breaks are found once,
// in the kept text or, for an index from the cache file, in the file read again.
int DescriptionIndex::lineAt(std::ptrdiff_t offset) const
{
    std::call_once(linesCounted_, [this] {
        const auto count = [this](std::string_view text) {
            for (std::size_t at = text.find('\n'); at != std::string_view::npos;
                 at = text.find('\n', at + 1))
                lineBreaks_.push_back(static_cast<std::uint32_t>(at));
        };
        if (!fromCacheFile_) {
            count(file_);
            return;
        }
        const RegularFileRead read = readRegularFile(path_, MaxFileBytes);
        if (read.ok() && read.identity == identity_)
            count(std::string_view(read.bytes.constData(), std::size_t(read.bytes.size())));
    });
    return 1 + static_cast<int>(std::lower_bound(lineBreaks_.begin(), lineBreaks_.end(),
                                                 static_cast<std::uint32_t>(offset)) -
                                lineBreaks_.begin());
}

std::size_t DescriptionIndex::memoryUsed() const
{
    return IndexedTexts::memoryUsed();
}

std::shared_ptr<CategoryIndex> CategoryIndex::fromTables(const QString& path,
                                                         const MappedTables& tables)
{
    std::shared_ptr<CategoryIndex> index(new CategoryIndex);
    index->path_ = path;
    index->texts_ = tables.categoryTexts;
    index->categories_ = tables.categories;
    index->entries_ = tables.entries;
    index->rootLine_ = tables.rootLine;
    index->keeper_ = tables.mapping;
    index->fromCacheFile_ = true;
    return index;
}

std::shared_ptr<const DescriptionIndex> DescriptionIndex::fromTables(const QString& path,
                                                                     const MappedTables& tables)
{
    std::shared_ptr<DescriptionIndex> index(new DescriptionIndex);
    index->path_ = path;
    index->texts_ = tables.descriptionTexts;
    index->names_ = tables.names;
    index->elements_ = tables.elements;
    index->firstOfName_ = tables.firstOfName;
    index->identity_ = tables.descriptionIdentity;
    index->keeper_ = tables.mapping;
    index->fromCacheFile_ = true;
    return index;
}

void clearCatalogueCache()
{
    std::map<Key, std::shared_future<Loaded>> readings;
    {
        std::lock_guard lock(cacheMutex);
        cache().clear();
        freshReadings().clear();
        readings.swap(pending());
    }
    // Readings still under way end here, outside the lock.
    for (auto& [key, reading] : readings)
        reading.wait();
}

} // namespace nlw::catalogue
