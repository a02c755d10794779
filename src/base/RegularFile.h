#pragma once
// Reads a whole file that must be a regular file of bounded size. A FIFO, a device (also behind
// a symbolic link), a folder or a file beyond the bound is refused at once: such a file could
// block its reader or never end.
#include <QByteArray>
#include <QString>

namespace nlw {

struct RegularFileRead {
    enum class Status { Read, Missing, NotRegular, TooLarge, Unreadable };
    Status status = Status::Missing;
    QByteArray bytes; // only with Read

    bool ok() const { return status == Status::Read; }
    // "is not a regular file", "is larger than 1 MiB" ...; empty when read.
    QString problem(qint64 maxBytes) const;
};

enum class Links { Follow, Refuse };

// With Links::Refuse a symbolic link at path reads as NotRegular, whatever it names.
RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, Links links = Links::Follow);

} // namespace nlw
