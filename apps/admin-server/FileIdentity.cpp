#include "FileIdentity.h"

#include <sys/stat.h>

#include <chrono>

namespace nlw::admin {

namespace {

// Far above the kernel's clock tick (at most 10 ms); a clock set back by more than this
// could still hide a change.
constexpr long long SettledAfterNs = 100'000'000;

long long nanoseconds(const timespec& t)
{
    return (long long)t.tv_sec * 1'000'000'000 + t.tv_nsec;
}

FileIdentity fromStat(const struct stat& s)
{
    return FileIdentity{
        s.st_dev, s.st_ino, s.st_size, nanoseconds(s.st_mtim), nanoseconds(s.st_ctim), s.st_mode};
}

} // namespace

bool FileIdentity::isFolder() const
{
    return S_ISDIR(mode);
}

bool FileIdentity::isRegularFile() const
{
    return S_ISREG(mode);
}

bool FileIdentity::isSettled() const
{
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    return changedNs < now - SettledAfterNs && modifiedNs < now - SettledAfterNs;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path)
{
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0)
        return std::nullopt;
    return fromStat(s);
}

std::optional<FileIdentity> identityOf(int fd)
{
    struct stat s {};
    if (::fstat(fd, &s) != 0)
        return std::nullopt;
    return fromStat(s);
}

} // namespace nlw::admin
