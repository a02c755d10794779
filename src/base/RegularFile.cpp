/*
 * Opens a path without blocking, checks through the open descriptor that it is a regular file
 * within the bound, and only then asks the caller for memory and fills it, with several threads
 * when the file is large. Both public readers take this path; readRegularFile merely supplies a
 * QByteArray as the memory. The outcome comes back as a status, which problem() turns into words.
 */
#include "base/RegularFile.h"

#include "base/InParts.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nlw {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Picks the largest unit that divides the size exactly, so nothing is rounded: 2048 gives "2 KiB",
// 1536 gives "1536 bytes".
QString sizeText(qint64 bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Reads length bytes at offset: 0, an errno value, or -1 when the file ends before them.
int readRange(int fd, char* to, std::size_t length, off_t offset)
{
    while (length > 0) {
        // pread takes its own offset and leaves the descriptor's file position alone, so several
        // threads can share fd. It may return fewer bytes than asked, hence the loop.
        const ssize_t n = ::pread(fd, to, length, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return -1;
        to += n;
        length -= static_cast<std::size_t>(n);
        offset += n;
    }
    return 0;
}

int readAll(int fd, char* to, std::size_t size)
{
    constexpr std::size_t ReadPartBytes = 8 << 20;
    // One part per full 8 MiB, at most 8 and at most one per hardware thread: 20 MiB gives 2
    // parts, while anything below 16 MiB is read on the calling thread. hardware_concurrency() may
    // return 0, so it counts as at least 1.
    const std::size_t parts = std::min<std::size_t>(
        {size / ReadPartBytes, std::max(1u, std::thread::hardware_concurrency()), 8});
    if (parts < 2)
        return readRange(fd, to, size, 0);
    std::vector<int> errors(parts, 0);
    // Each part ends where the next begins, so there is no gap or overlap: 10 bytes in 3 parts
    // split at 0, 3, 6 and 10.
    const auto bounds = [&](std::size_t i) { return size * i / parts; };
    runInParts(parts, [&](std::size_t i) {
        errors[i] =
            readRange(fd, to + bounds(i), bounds(i + 1) - bounds(i), static_cast<off_t>(bounds(i)));
    });
    for (const int error : errors) {
        if (error != 0)
            return error;
    }
    return 0;
}

} // namespace

QString RegularFileRead::problem(qint64 maxBytes) const
{
    switch (status) {
    case Status::Read:
        return QString();
    case Status::Missing:
        return QStringLiteral("does not exist");
    case Status::NotRegular:
        return QStringLiteral("is not a regular file");
    case Status::TooLarge:
        return QStringLiteral("is larger than %1").arg(sizeText(maxBytes));
    case Status::Shrank:
        return QStringLiteral("shrank while being read");
    case Status::Unreadable:
        break;
    }
    return QStringLiteral("cannot be read");
}

RegularFileRead readRegularFileInto(const QString& path, qint64 maxBytes,
                                    const std::function<char*(std::size_t)>& allocate, Links links)
{
    using Status = RegularFileRead::Status;
    RegularFileRead result;
    // Non-blocking, so that opening a FIFO without a writer returns instead of waiting for one.
    const QByteArray name = QFile::encodeName(path);
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    Descriptor file{
        ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noFollow)};
    if (file.fd < 0) {
        result.error = errno;
        result.status = errno == ENOENT || errno == ENOTDIR ? Status::Missing
                        : errno == ELOOP && noFollow        ? Status::NotRegular
                                                            : Status::Unreadable;
        return result;
    }
    struct stat info {};
    // Asking the descriptor rather than the path ties type, size and identity to the very file
    // that is read, even if the path is replaced meanwhile.
    if (::fstat(file.fd, &info) != 0) {
        result.error = errno;
        result.status = Status::Unreadable;
        return result;
    }
    result.identity = FileIdentity::of(info);
    if (!S_ISREG(info.st_mode)) {
        result.status = Status::NotRegular;
        return result;
    }
    if (info.st_size > maxBytes) {
        result.status = Status::TooLarge;
        return result;
    }
    // What the file holds when it was opened; a file growing meanwhile gives no more.
    const auto size = static_cast<std::size_t>(info.st_size);
    // An empty file still calls allocate, with 0, and counts as read.
    const int error = readAll(file.fd, allocate(size), size);
    if (error < 0) {
        result.status = Status::Shrank;
    } else if (error > 0) {
        result.error = error;
        result.status = Status::Unreadable;
    } else {
        result.status = Status::Read;
    }
    return result;
}

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, Links links)
{
    QByteArray bytes;
    RegularFileRead result = readRegularFileInto(
        path, maxBytes,
        [&](std::size_t size) {
            bytes.resize(static_cast<qsizetype>(size));
            return bytes.data();
        },
        links);
    // After a failure the buffer may be partly filled, so it is dropped.
    if (result.ok())
        result.bytes = std::move(bytes);
    return result;
}

} // namespace nlw
