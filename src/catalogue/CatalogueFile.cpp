/*
 * Loads an XML file from disk and shares the parsed result between callers through a process-wide
 * cache. A load takes the file's stat identity, returns the cached document if that identity still
 * matches, and otherwise reads, parses and checks the file. A failure yields a diagnostic and
 * null, so only accepted documents reach the cache. The raw bytes stay beside the parsed tree,
 * because line numbers are worked out from them on demand.
 */
#include "catalogue/CatalogueFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace nlw::catalogue {

namespace {

// What tells one version of a file from the next without reading it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

bool identityOf(const QString& path, FileIdentity* id)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    id->device = st.st_dev;
    id->inode = st.st_ino;
    id->size = st.st_size;
    id->modified = st.st_mtim;
    id->changed = st.st_ctim;
    return true;
}

struct CacheEntry {
    FileIdentity identity;
    std::shared_ptr<const CatalogueFile> file;
};

std::mutex cacheMutex;
// Callers must hold cacheMutex for as long as they use the map or an iterator into it.
std::map<QString, CacheEntry>& cache()
{
    static std::map<QString, CacheEntry> entries;
    return entries;
}

void report(Diagnostics* diag, const QString& path, int line, const QString& message)
{
    if (diag)
        diag->push_back(Diagnostic{path, line, message});
}

int lineAt(const std::vector<char>& bytes, std::ptrdiff_t offset)
{
    if (offset < 0)
        return 0;
    const auto end = bytes.begin() + std::min<std::ptrdiff_t>(offset, std::ssize(bytes));
    return 1 + static_cast<int>(std::count(bytes.begin(), end, '\n'));
}

} // namespace

std::shared_ptr<const CatalogueFile> CatalogueFile::load(const QString& path, Diagnostics* diag)
{
    // Taken before the file is opened, so that comparing it with a second stat after parsing
    // reveals a change made in between.
    FileIdentity before;
    if (!identityOf(path, &before)) {
        {
            std::lock_guard lock(cacheMutex);
            cache().erase(path);
        }
        report(diag, path, 0, QStringLiteral("the file is missing"));
        return nullptr;
    }
    {
        // The lock covers only the lookup, not the parsing, so two threads may parse the same file
        // at once; the later one then replaces the entry.
        std::lock_guard lock(cacheMutex);
        auto it = cache().find(path);
        if (it != cache().end() && it->second.identity == before)
            return it->second.file;
    }

    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        report(diag, path, 0, QStringLiteral("the file cannot be read: %1").arg(in.errorString()));
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<CatalogueFile> file(new CatalogueFile);
    file->path_ = path;
    const qint64 size = in.size();
    // An empty file skips the read below and is turned down by the parser, which finds no root
    // element.
    file->bytes_.resize(static_cast<size_t>(std::max<qint64>(size, 0)));
    if (size > 0 && in.read(file->bytes_.data(), size) != size) {
        report(diag, path, 0, QStringLiteral("the file cannot be read: %1").arg(in.errorString()));
        return nullptr;
    }
    in.close();

    const pugi::xml_parse_result result =
        file->doc_.load_buffer(file->bytes_.data(), file->bytes_.size(), ParseOptions);
    if (!result) {
        report(
            diag, path, lineAt(file->bytes_, result.offset),
            QStringLiteral("not well-formed XML: %1").arg(QString::fromUtf8(result.description())));
        return nullptr;
    }
    // pugixml accepts several top-level elements, so they are counted here and the second one is
    // reported at its own line.
    int elements = 0;
    for (pugi::xml_node node : file->doc_.children()) {
        if (node.type() == pugi::node_element && ++elements == 2) {
            report(diag, path, file->lineOf(node),
                   QStringLiteral("not well-formed XML: more than one root element"));
            return nullptr;
        }
    }

    FileIdentity after;
    // If the identity changed meanwhile, the caller still gets this document, but it is not kept
    // and the next load reads again.
    if (identityOf(path, &after) && after == before) {
        std::lock_guard lock(cacheMutex);
        // An installation has two files; tools and tests that visit many folders must not
        // keep every document they ever read.
        if (cache().size() >= 16 && !cache().count(path))
            cache().clear();
        // Entries are shared pointers, so clearing or replacing one leaves documents already
        // handed out alive.
        cache()[path] = CacheEntry{before, file};
    }
    return file;
}

void CatalogueFile::clearCache()
{
    std::lock_guard lock(cacheMutex);
    cache().clear();
}

int CatalogueFile::lineOf(pugi::xml_node node) const
{
    return lineAt(bytes_, node.offset_debug());
}

// Looks only at direct children of the root and compares the first attribute's value, whatever
// that attribute is called; duplicates are all returned.
std::vector<pugi::xml_node> CatalogueFile::elementsNamed(const QString& name) const
{
    // Comparing the UTF-8 bytes is quick; a byte match is confirmed on the 16-bit text, so that
    // a name that does not survive UTF-8 (a lone surrogate) never matches by accident.
    const QByteArray wanted = name.toUtf8();
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node element = root().first_child(); element; element = element.next_sibling()) {
        const pugi::xml_attribute first = element.first_attribute();
        if (element.type() == pugi::node_element && first &&
            std::strcmp(first.value(), wanted.constData()) == 0 &&
            QString::fromUtf8(first.value()) == name)
            found.push_back(element);
    }
    return found;
}

} // namespace nlw::catalogue
