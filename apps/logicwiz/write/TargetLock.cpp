#include "write/TargetLock.h"

#include "host/AutomationError.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace logicwiz::write {

TargetLock::TargetLock(const QString& path, std::chrono::milliseconds bound)
{
    const QByteArray name = QFile::encodeName(path);
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 && errno == ENOENT)
            return;
        if (fd < 0)
            return; // not ours to read: the save names the reason
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The writer before us may have replaced the file while we waited: the lock must
            // be on the file that the name now gives.
            struct stat locked {
            }, named{};
            if (::fstat(fd, &locked) == 0 && ::stat(name.constData(), &named) == 0 &&
                locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                fd_ = fd;
                return;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK)
            return; // a file system without locks: write as before
        if (std::chrono::steady_clock::now() >= end)
            throw nlw::AutomationError(
                QStringLiteral("Cannot write \"%1\": another logicwiz write of it did not end "
                               "within %2 s; nothing was written")
                    .arg(path)
                    .arg(bound.count() / 1000));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TargetLock::~TargetLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace logicwiz::write
