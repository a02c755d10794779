#pragma once
// What tells one version of a file or folder from another without reading it: device, inode,
// size and the modification and change times. The change time moves with every write, rename
// or metadata change, even when a tool restores the modification time.
#include <filesystem>
#include <optional>

#include <sys/types.h>

namespace nlw::admin {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;
    mode_t mode = 0;

    bool operator==(const FileIdentity&) const = default;
    bool isFolder() const;
    bool isRegularFile() const;
    // Whether any later change is certain to give another identity: the last change lies
    // further back than the file system's coarse clock can blur (a change within the same
    // tick can keep the time stamps). Only a settled identity may stand for a kept answer.
    bool isSettled() const;
};

// Of the file or folder at path, links followed; nothing when it cannot be reached.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);
// Of an open file.
std::optional<FileIdentity> identityOf(int fd);

} // namespace nlw::admin
