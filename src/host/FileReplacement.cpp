#include "host/FileReplacement.h"

#include "host/AutomationError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nlw::host {

namespace {

AutomationError saveError(const QString& path, const QString& why)
{
    return AutomationError(QStringLiteral("Cannot save \"%1\": %2").arg(path, why));
}

// The folder's entry for the renamed file survives a crash only once the folder is synced.
void syncFolder(const QString& file)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString folderProblem(const QString& target)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists())
        return QStringLiteral("the folder %1 does not exist").arg(folder);
    if (!folderInfo.isDir())
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (info.isDir())
        return QStringLiteral("it is a folder");
    return QString();
}

void replaceFileWithCopy(const QString& target, const QString& source)
{
    if (const QString problem = folderProblem(target); !problem.isEmpty())
        throw saveError(target, problem);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw saveError(
            target, QStringLiteral("the written copy cannot be read (%1)").arg(in.errorString()));

    // QSaveFile writes an unnamed (O_TMPFILE) or exclusively created file beside the target,
    // gives it the target's mode, follows a symbolic link to its file, syncs and renames.
    // Unbuffered, and synced by hand before the commit: QSaveFile's commit ignores a write
    // that fails while it flushes its buffer (a full disk), and then renames an empty file over
    // the target.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString folder = QFileInfo(target).absolutePath();
        throw saveError(target, QFileInfo(folder).isWritable()
                                    ? out.errorString()
                                    : QStringLiteral("there is no permission to write in the "
                                                     "folder %1")
                                          .arg(folder));
    }
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0 &&
        (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Only a privileged user may give a file away; others keep their own ownership, with
        // the target's mode that QSaveFile gave the copy.
        if (::fchown(out.handle(), old.st_uid, old.st_gid) == 0) {
            // The change of owner cleared the set-id bits.
            if (::fchmod(out.handle(), old.st_mode & 07777) != 0)
                throw saveError(target, QString::fromLocal8Bit(std::strerror(errno)));
        } else if (errno != EPERM) {
            throw saveError(target, QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            throw saveError(
                target,
                QStringLiteral("the written copy cannot be read (%1)").arg(in.errorString()));
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            throw saveError(target, out.errorString());
    }
    if (::fsync(out.handle()) != 0)
        throw saveError(target, QString::fromLocal8Bit(std::strerror(errno)));
    if (!out.commit())
        throw saveError(target, out.errorString());
    syncFolder(target);
}

} // namespace nlw::host
