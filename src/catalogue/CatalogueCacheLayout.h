#pragma once
// How the catalogue's cache file lies on disk: a header with the format, both files' keys and
// where each table lies with its checksum, then the tables, each at a multiple of 8 bytes. Every
// number is in this machine's byte order: the file is never shared between machines.
#include <cstdint>
#include <type_traits>

namespace nlw::catalogue {

// Another number in a file means it is not used.
inline constexpr std::uint32_t CacheFileFormat = 1;

inline constexpr char CacheFileMagic[8] = {'N', 'L', 'W', 'C', 'A', 'T', 'I', 'X'};
// A cache file beyond this is not one this program wrote: the catalogue files are bounded.
inline constexpr std::uint64_t MaxCacheFileBytes = 1ULL << 30;

struct FileKeyRecord {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::uint32_t mode = 0;
    std::uint32_t settled = 0;
    std::uint64_t contentHash = 0;
};

struct SectionRecord {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint64_t checksum = 0;
};

// The tables, in the order they follow the header.
struct CacheSection {
    enum : int {
        CategoryTexts,
        Categories,
        Entries,
        Names,
        DescriptionTexts,
        Elements,
        FirstOfName,
        Count
    };
};

struct CacheFileHeader {
    char magic[8];
    std::uint32_t format = CacheFileFormat;
    std::uint32_t sections = CacheSection::Count;
    FileKeyRecord files[2];
    SectionRecord section[CacheSection::Count];
    std::int32_t rootLine = 0;
    std::uint32_t unused = 0;
    std::uint64_t checksum = 0; // of the bytes before it
};
static_assert(std::is_trivially_copyable_v<CacheFileHeader>);

// The checksum the header carries: of its bytes before the checksum.
std::uint64_t headerChecksum(const CacheFileHeader& header);

} // namespace nlw::catalogue
