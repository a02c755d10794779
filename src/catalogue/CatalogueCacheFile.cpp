/*
 * Writes the tables of both catalogue indexes to one file as raw records and maps them back later
 * without parsing. Writing lays the tables out behind a header, sums each one, and puts the
 * finished file in place by a rename. Mapping goes the other way and gives up at the first
 * mismatch: file size, header, table checksums, record counts, references between tables, and last
 * the two catalogue files themselves. Both directions share the section order of CacheSection and
 * the record layouts, so a change to one side has to be made on the other.
 */
#include "catalogue/CatalogueCacheFile.h"

#include "catalogue/CatalogueCacheLayout.h"

#include "base/ContentHash.h"
#include "base/RegularFile.h"
#include "catalogue/CatalogueDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace nlw::catalogue {

std::uint64_t headerChecksum(const CacheFileHeader& h)
{
    // Stops short of the checksum field, so the sum can be stored in the same header it covers.
    return contentHash(
        std::string_view(reinterpret_cast<const char*>(&h), offsetof(CacheFileHeader, checksum)));
}

namespace {

using Header = CacheFileHeader;
using Category = CategoryIndex::Category;
using Entry = CategoryIndex::Entry;
using Element = DescriptionIndex::Element;
// These records go to disk byte for byte. When a size here changes, older files would be read with
// the wrong layout, so CacheFileFormat has to change with it.
static_assert(std::is_trivially_copyable_v<Category> && sizeof(Category) == 24);
static_assert(std::is_trivially_copyable_v<Entry> && sizeof(Entry) == 12);
static_assert(std::is_trivially_copyable_v<Element> && sizeof(Element) == 44);

// A settled key is stored with a hash of 0, because matches() decides on the identity alone and
// never looks at the hash then.
FileKeyRecord recordOf(const CatalogueFileKey& key)
{
    const FileIdentity& id = key.identity;
    return FileKeyRecord{static_cast<std::uint64_t>(id.device),
                         static_cast<std::uint64_t>(id.inode),
                         static_cast<std::int64_t>(id.size),
                         id.modifiedNs,
                         id.changedNs,
                         static_cast<std::uint32_t>(id.mode),
                         key.settled ? 1u : 0u,
                         key.settled ? 0 : key.contentHash};
}

// The inverse of recordOf for the identity part; a field dropped in either one would make
// matches() compare wrong values.
FileIdentity identityOfRecord(const FileKeyRecord& r)
{
    return FileIdentity{static_cast<dev_t>(r.device),
                        static_cast<ino_t>(r.inode),
                        static_cast<off_t>(r.size),
                        r.modifiedNs,
                        r.changedNs,
                        static_cast<mode_t>(r.mode)};
}

// The view borrows the table's memory, so the index behind it must live until the bytes are
// written.
template <class T> std::string_view bytesOf(std::span<const T> table)
{
    return {reinterpret_cast<const char*>(table.data()), table.size_bytes()};
}

// Owns one file descriptor and closes it on every return path; -1 means none. A copy would close
// the same descriptor twice.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, std::string_view bytes)
{
    // One write may take only part of the bytes, so the loop drops what was taken and goes on. An
    // interrupted call is repeated; a result of 0 counts as failure, or the loop might never end.
    // Empty input succeeds without a call.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Owns the mapped memory. It is held through a shared_ptr, so the pages stay until the last copy
// of the MappedTables made from it is gone.
struct Mapping {
    void* address = MAP_FAILED;
    std::size_t size = 0;
    ~Mapping()
    {
        if (address != MAP_FAILED)
            ::munmap(address, size);
    }
};

// The records of a table; nothing when its length is not a whole number of them.
template <class T> std::optional<std::span<const T>> tableOf(std::string_view bytes)
{
    if (bytes.size() % sizeof(T) != 0)
        return std::nullopt;
    // The cast needs aligned bytes: the mapping starts on a page and mapCacheFile accepts only
    // sections at multiples of 8.
    return std::span<const T>(reinterpret_cast<const T*>(bytes.data()), bytes.size() / sizeof(T));
}

bool within(TextRef ref, std::size_t size)
{
    // Widened before adding: in 32 bits an offset of 4294967295 and a length of 2 would add up to
    // 1 and pass.
    return std::uint64_t(ref.offset) + ref.length <= size;
}

// Whether the file at path is the version the key names, now.
bool matches(const QString& path, const FileKeyRecord& key)
{
    const auto now = identityOf(QFile::encodeName(path).constData());
    if (!now || *now != identityOfRecord(key))
        return false;
    if (key.settled)
        return true;
    // Its clock had not settled when it was read: only its bytes can tell.
    const RegularFileRead read = readRegularFile(path, MaxFileBytes);
    // The identity is compared again because the file may have been replaced between the first
    // look and the reading.
    return read.ok() && read.identity == *now &&
           contentHash(std::string_view(read.bytes.constData(), std::size_t(read.bytes.size()))) ==
               key.contentHash;
}

// Checks every reference of the tables against the table it points into.
bool holdsTogether(const MappedTables& t, std::uint64_t descriptionSize)
{
    for (const Category& c : t.categories) {
        if (!within(c.title, t.categoryTexts.size()) || c.isElement > 1 || c.hasAttribute > 1 ||
            std::uint64_t(c.firstEntry) + c.entryCount > t.entries.size())
            return false;
    }
    for (const Entry& e : t.entries) {
        if (!within(e.name, t.categoryTexts.size()))
            return false;
    }
    const std::size_t count = t.elements.size();
    // Links count elements from 1, with 0 as the end, so element i has number i + 1. A link must
    // point to a higher number, which keeps a chain of equal names from running in a circle: at i
    // = 0 only 2 up to count is accepted. The range is measured against the description file, not
    // against a table, since it refers to that file's bytes.
    for (std::size_t i = 0; i < count; ++i) {
        const Element& e = t.elements[i];
        if (!within(e.name, t.names.size()) ||
            std::uint64_t(e.range.offset) + e.range.length > descriptionSize ||
            (e.nextSameName != 0 && (e.nextSameName <= i + 1 || e.nextSameName > count)))
            return false;
        for (const TextRef& ref : {e.formula, e.sample, e.pageKind}) {
            // NoText marks an absent text; its offset is not checked, so the length has to be
            // tested before the offset is used.
            if (ref.length != DescriptionIndex::NoText && !within(ref, t.descriptionTexts.size()))
                return false;
        }
    }
    const std::size_t nameSlots = t.firstOfName.size();
    // A power of two with room to spare, so that every probe ends at an empty slot.
    if (nameSlots < 16 || (nameSlots & (nameSlots - 1)) != 0 || nameSlots < 2 * count)
        return false;
    for (const std::uint32_t slot : t.firstOfName) {
        if (slot > count)
            return false;
    }
    return true;
}

// Every catalogue folder read gets a cache file of its own: beyond a few, the ones written longest
// ago go, and so do temporary files whose writer ended before renaming them.
void forgetOldCacheFiles(const QString& cacheFolder)
{
    constexpr int KeptCacheFiles = 32;
    QDir dir(cacheFolder);
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("catalogue-*.index")},
                                                  QDir::Files | QDir::Hidden, QDir::Time);
    // The list is sorted newest first, so with 40 files those at 32 to 39 are removed. The pattern
    // ends in .index and leaves temporary files to the second loop.
    for (int i = KeptCacheFiles; i < files.size(); ++i)
        QFile::remove(files[i].filePath());
    // A temporary file younger than an hour may still belong to a running writer.
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo& file :
         dir.entryInfoList({QStringLiteral("catalogue-*.index.*")}, QDir::Files | QDir::Hidden)) {
        if (file.lastModified() < stale)
            QFile::remove(file.filePath());
    }
}

} // namespace

QString cacheFileOf(const QString& folder)
{
    // An XDG base folder must be absolute; a relative one is ignored.
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!base.startsWith(u'/')) {
        const QString home = qEnvironmentVariable("HOME");
        if (!home.startsWith(u'/'))
            return QString();
        base = home + QStringLiteral("/.cache");
    }
    // Makes relative and absolute spellings of a folder share one file. Symbolic links are not
    // resolved, so a link and its target get one each.
    const QByteArray canonical = QFile::encodeName(QDir(folder).absolutePath());
    const std::uint64_t key =
        contentHash(std::string_view(canonical.constData(), std::size_t(canonical.size())));
    // The hash is padded to 16 hexadecimal digits. Should two folders share a name, the file keys
    // in the header still tell them apart.
    return base + QStringLiteral("/Norvo/catalogue-%1.index").arg(key, 16, 16, QLatin1Char('0'));
}

bool writeCacheFile(const QString& folder, const CatalogueFileKey& categoryKey,
                    const CategoryIndex& categories, const CatalogueFileKey& descriptionKey,
                    const DescriptionIndex& descriptions)
{
    const QString target = cacheFileOf(folder);
    if (target.isEmpty())
        return false;
    const QString cacheFolder = target.left(target.lastIndexOf(u'/'));
    if (!QDir().mkpath(cacheFolder))
        return false;
    ::chmod(QFile::encodeName(cacheFolder).constData(), 0700);

    // The order must be that of CacheSection. A swap would go unnoticed by the checksums, which
    // are taken from this same array.
    const std::array<std::string_view, CacheSection::Count> tables = {
        categories.texts(),
        bytesOf(categories.categories()),
        bytesOf(categories.allEntries()),
        descriptions.names(),
        descriptions.texts(),
        bytesOf(descriptions.elements()),
        bytesOf(descriptions.firstOfName())};
    Header header;
    std::memcpy(header.magic, CacheFileMagic, sizeof CacheFileMagic);
    header.files[0] = recordOf(categoryKey);
    header.files[1] = recordOf(descriptionKey);
    header.rootLine = categories.rootLine();
    // Rounds up to a multiple of 8. The header takes 312 bytes, so the first table starts at 312;
    // if it is 5 bytes long it ends at 317 and the next starts at 320.
    std::uint64_t at = (sizeof(Header) + 7) / 8 * 8;
    for (int i = 0; i < CacheSection::Count; ++i) {
        header.section[i] = SectionRecord{at, tables[i].size(), contentHash(tables[i])};
        at = (at + tables[i].size() + 7) / 8 * 8;
    }
    // Has to come last, when every other header field has its final value.
    header.checksum = headerChecksum(header);

    // A temporary file of this writer's own, so that two writers at once never mix their bytes.
    QByteArray temporary = QFile::encodeName(target) + ".XXXXXX";
    // mkostemp fills in the X's of the name in place. The file lies in the target's folder,
    // because a rename works only within one file system.
    Descriptor file{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (file.fd < 0)
        return false;
    bool ok =
        writeAll(file.fd, std::string_view(reinterpret_cast<const char*>(&header), sizeof header));
    std::uint64_t written = sizeof header;
    static const char zeros[8] = {};
    for (int i = 0; ok && i < CacheSection::Count; ++i) {
        // Fills the gap before the table with zeros, 3 of them between 317 and 320. A gap is at
        // most 7 bytes, which the 8 zeros cover.
        ok = writeAll(file.fd, std::string_view(zeros, header.section[i].offset - written)) &&
             writeAll(file.fd, tables[i]);
        written = header.section[i].offset + tables[i].size();
    }
    // Replaces the old file only after every write succeeded. A process that has the old one
    // mapped keeps its pages.
    ok = ok && ::rename(temporary.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    else
        forgetOldCacheFiles(cacheFolder);
    return ok;
}

std::optional<MappedTables> mapCacheFile(const QString& folder, const QString& categoryPath,
                                         const QString& descriptionPath)
{
    const QString path = cacheFileOf(folder);
    if (path.isEmpty())
        return std::nullopt;
    // O_NOFOLLOW refuses a symbolic link in the file's place, and O_NONBLOCK keeps the open from
    // hanging on a pipe before fstat can reject it.
    Descriptor file{::open(QFile::encodeName(path).constData(),
                           O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    struct stat info {};
    // The lower bound lets the header be copied without running past the end of the mapping.
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        std::uint64_t(info.st_size) < sizeof(Header) ||
        std::uint64_t(info.st_size) > MaxCacheFileBytes)
        return std::nullopt;
    auto mapping = std::make_shared<Mapping>();
    mapping->size = static_cast<std::size_t>(info.st_size);
    mapping->address = ::mmap(nullptr, mapping->size, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (mapping->address == MAP_FAILED)
        return std::nullopt;
    const char* base = static_cast<const char*>(mapping->address);
    Header header;
    std::memcpy(&header, base, sizeof header);
    // No offset or length from the header is used before its checksum has matched.
    if (std::memcmp(header.magic, CacheFileMagic, sizeof CacheFileMagic) != 0 ||
        header.format != CacheFileFormat || header.sections != CacheSection::Count ||
        header.checksum != headerChecksum(header))
        return std::nullopt;
    std::array<std::string_view, CacheSection::Count> table;
    for (int i = 0; i < CacheSection::Count; ++i) {
        const SectionRecord& s = header.section[i];
        // Offset plus length could overflow, so the length is compared with what remains; the test
        // before it keeps that from going below zero. In a file of 1000 bytes, offset 992 leaves
        // at most 8.
        if (s.offset % 8 != 0 || s.offset > mapping->size || s.length > mapping->size - s.offset)
            return std::nullopt;
        table[i] = std::string_view(base + s.offset, s.length);
        if (contentHash(table[i]) != s.checksum)
            return std::nullopt;
    }
    const auto categories = tableOf<Category>(table[CacheSection::Categories]);
    const auto entries = tableOf<Entry>(table[CacheSection::Entries]);
    const auto elements = tableOf<Element>(table[CacheSection::Elements]);
    const auto nameSlots = tableOf<std::uint32_t>(table[CacheSection::FirstOfName]);
    if (!categories || !entries || !elements || !nameSlots)
        return std::nullopt;
    // Filled by position: several fields have the same type, so a swapped pair would still
    // compile.
    MappedTables tables{mapping,
                        table[CacheSection::CategoryTexts],
                        *categories,
                        *entries,
                        header.rootLine,
                        table[CacheSection::Names],
                        table[CacheSection::DescriptionTexts],
                        *elements,
                        *nameSlots,
                        identityOfRecord(header.files[1])};
    // The checks in memory run first; matches() goes to the disk and may read a whole catalogue
    // file. On refusal the mapping is released with the tables.
    if (!holdsTogether(tables, std::uint64_t(header.files[1].size)) ||
        !matches(categoryPath, header.files[0]) || !matches(descriptionPath, header.files[1]))
        return std::nullopt;
    return tables;
}

} // namespace nlw::catalogue
