/*
 * Captures a file's stat data as an identity and compares two of them, so that a changed file can
 * be noticed without reading it.
 */
#include "catalogue/FileIdentity.h"

#include <QFile>

namespace nlw::catalogue {

FileIdentity FileIdentity::of(const struct stat& st)
{
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool FileIdentity::operator==(const FileIdentity& o) const
{
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
}

bool identityOf(const QString& path, FileIdentity* id)
{
    struct stat st {};
    // stat follows symbolic links, so the identity is that of the target; on failure *id stays as
    // it was.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *id = FileIdentity::of(st);
    return true;
}

} // namespace nlw::catalogue
