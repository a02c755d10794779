#pragma once
// What tells one version of a file or folder from another without reading it: device, inode,
// size and the modification and change times. The change time moves with every write, rename
// or metadata change, even when a tool restores the modification time. Header-only, so that
// the stand-in server shares it without the wizard's library.
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <optional>

namespace nlw {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;
    mode_t mode = 0;

    bool operator==(const FileIdentity&) const = default;
    bool isFolder() const { return S_ISDIR(mode); }
    bool isRegularFile() const { return S_ISREG(mode); }

    // Whether any later change is certain to give another identity: the last change lies
    // further back than the file system's coarse clock can blur (a change within the same
    // tick can keep the time stamps). Only a settled identity may stand for what was read.
    bool isSettled() const
    {
        // Far above the kernel's clock tick (at most 10 ms); a clock set back by more than
        // this could still hide a change.
        constexpr long long SettledAfterNs = 100'000'000;
        const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        return changedNs < now - SettledAfterNs && modifiedNs < now - SettledAfterNs;
    }

    static FileIdentity of(const struct stat& s)
    {
        auto ns = [](const timespec& t) { return (long long)t.tv_sec * 1'000'000'000 + t.tv_nsec; };
        return FileIdentity{s.st_dev, s.st_ino, s.st_size, ns(s.st_mtim), ns(s.st_ctim), s.st_mode};
    }
};

// Of the file or folder at path (links followed); nothing when it cannot be reached.
inline std::optional<FileIdentity> identityOf(const char* path)
{
    struct stat s {};
    if (::stat(path, &s) != 0)
        return std::nullopt;
    return FileIdentity::of(s);
}

// Of an open file.
inline std::optional<FileIdentity> identityOf(int fd)
{
    struct stat s {};
    if (::fstat(fd, &s) != 0)
        return std::nullopt;
    return FileIdentity::of(s);
}

} // namespace nlw
