#include "base/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString sizeText(qint64 bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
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
    case Status::Unreadable:
        break;
    }
    return QStringLiteral("cannot be read");
}

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, Links links)
{
    using Status = RegularFileRead::Status;
    RegularFileRead result;
    // Non-blocking, so that opening a FIFO without a writer returns instead of waiting for one.
    const QByteArray name = QFile::encodeName(path);
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    Descriptor file{
        ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noFollow)};
    if (file.fd < 0) {
        result.status = errno == ENOENT || errno == ENOTDIR ? Status::Missing
                        : errno == ELOOP && noFollow        ? Status::NotRegular
                                                            : Status::Unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        result.status = Status::Unreadable;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = Status::NotRegular;
        return result;
    }
    if (info.st_size > maxBytes) {
        result.status = Status::TooLarge;
        return result;
    }
    // The file may grow while it is read: read one byte beyond the bound at most.
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.status = Status::Unreadable;
            return result;
        }
        if (n == 0)
            break;
        if (bytes.size() + n > maxBytes) {
            result.status = Status::TooLarge;
            return result;
        }
        bytes.append(buffer, qsizetype(n));
    }
    result.status = Status::Read;
    result.bytes = std::move(bytes);
    return result;
}

} // namespace nlw
