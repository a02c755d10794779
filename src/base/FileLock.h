#pragma once
// An exclusive lock that processes writing one file take before they read it and release after
// they replaced it, so that two read-modify-writes cannot lose each other's change. It is an
// flock on a lock file beside the file: the file itself is replaced by a rename, which a lock
// on it would not survive. The kernel drops the lock when its process ends, however it ends.
#include <QString>

namespace nlw {

class FileLock {
public:
    // Waits up to timeoutMs for the lock on "<path>.lock", creating that file (0600) when it is
    // missing; a lock file that is a symbolic link or not a regular file is never used.
    FileLock(const QString& path, int timeoutMs);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace nlw
