#pragma once
// What tells one version of a file from the next without reading it: device, inode, size and the
// modification and change times to the nanosecond.
#include <QString>

#include <sys/stat.h>

namespace nlw::catalogue {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileIdentity of(const struct stat& st);
    bool operator==(const FileIdentity& o) const;
};

// The identity of the file at path now; false when there is none.
bool identityOf(const QString& path, FileIdentity* id);

} // namespace nlw::catalogue
