/*
 * Writes and reads whole files for tests, and keeps one file mapped in memory so that its bytes
 * can be replaced without a write call. The mapping made on construction serves each later rewrite
 * until destruction.
 */
#include "TempFiles.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace nlw::testing {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

UnstampedFile::UnstampedFile(const QString& path, const QByteArray& bytes) : size_(bytes.size())
{
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(fd_, 0) << path.toStdString();
    // The file needs its full length before the copy below, as storing into a page past its end
    // raises SIGBUS. mmap refuses length 0.
    if (fd_ < 0 || size_ == 0 || ::ftruncate(fd_, size_) != 0)
        return;
    void* map = ::mmap(nullptr, size_t(size_), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    EXPECT_NE(map, MAP_FAILED);
    if (map != MAP_FAILED) {
        map_ = static_cast<char*>(map);
        std::memcpy(map_, bytes.constData(), size_t(size_)); // the one write that is stamped
    }
}

UnstampedFile::~UnstampedFile()
{
    if (map_)
        ::munmap(map_, size_t(size_));
    if (fd_ >= 0)
        ::close(fd_);
}

void UnstampedFile::rewrite(const QByteArray& bytes)
{
    // The copy takes exactly size_ bytes, so a shorter array would be read past its end.
    ASSERT_EQ(bytes.size(), size_);
    ASSERT_NE(map_, nullptr);
    std::memcpy(map_, bytes.constData(), size_t(size_));
}

} // namespace nlw::testing
