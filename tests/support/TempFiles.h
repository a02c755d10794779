#pragma once
// Writing the files a test lays out in its temporary folders, and reading them back.
#include <QByteArray>
#include <QString>

namespace nlw::testing {

// Writes bytes to path, replacing what was there; a file that cannot be opened fails the test.
void writeFile(const QString& path, const QByteArray& bytes);
// The bytes of a file; empty when it cannot be read.
QByteArray contentOf(const QString& path);

} // namespace nlw::testing

namespace nlw::testing {

// A file whose text is rewritten without moving its time stamps: the writes go through a shared
// mapping whose page is dirty already, which the kernel stamps only at its first write. So a
// rewrite of the same size keeps device, inode, size and both times, as one within a single tick
// of a coarse file clock does (a file system with fine-grained stamps gives no other way).
class UnstampedFile {
public:
    // Creates path with bytes; fails the test when it cannot.
    UnstampedFile(const QString& path, const QByteArray& bytes);
    ~UnstampedFile();
    UnstampedFile(const UnstampedFile&) = delete;
    UnstampedFile& operator=(const UnstampedFile&) = delete;

    // Replaces the text by bytes of the same size.
    void rewrite(const QByteArray& bytes);

private:
    int fd_ = -1;
    char* map_ = nullptr;
    qsizetype size_ = 0;
};

} // namespace nlw::testing
