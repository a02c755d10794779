#pragma once
// Reads a whole file that must be a regular file of bounded size. A FIFO, a device (also behind
// a symbolic link), a folder or a file beyond the bound is refused at once: such a file could
// block its reader or never end.
#include "base/FileIdentity.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

namespace nlw {

struct RegularFileRead {
    enum class Status { Read, Missing, NotRegular, TooLarge, Unreadable, Shrank };
    Status status = Status::Missing;
    int error = 0;         // the errno value with Unreadable
    FileIdentity identity; // of the version read, with Read, TooLarge and Shrank
    QByteArray bytes;      // only with readRegularFile, and only with Read

    bool ok() const { return status == Status::Read; }
    // "is not a regular file", "is larger than 1 MiB" ...; empty when read.
    QString problem(qint64 maxBytes) const;
};

enum class Links { Follow, Refuse };

// With Links::Refuse a symbolic link at path reads as NotRegular, whatever it names.
RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, Links links = Links::Follow);

// The same into memory of the caller's: allocate(size) is called once the file's size is known
// and returns where its size bytes go. A large file is read in parts at once: most of reading it
// is the kernel handing out and filling new pages, which several threads do faster.
RegularFileRead readRegularFileInto(const QString& path, qint64 maxBytes,
                                    const std::function<char*(std::size_t)>& allocate,
                                    Links links = Links::Follow);

} // namespace nlw
