#include "host/LibraryFolder.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <mutex>

namespace nlw {

namespace {
std::mutex overrideMutex;
QString& overrideSlot()
{
    static QString folder;
    return folder;
}
} // namespace

QString libraryFolder()
{
    {
        std::lock_guard lock(overrideMutex);
        if (!overrideSlot().isEmpty())
            return overrideSlot();
    }
    // The library does not move while it is loaded, and dladdr walks the symbol tables of every
    // loaded object: found once, it is a good part of a service request's preparation less.
    static const QString loadedFrom = [] {
        Dl_info info{};
        // Any symbol of this library tells dladdr which file it came from.
        if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) != 0 && info.dli_fname)
            return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
        return QString();
    }();
    return loadedFrom;
}

void setLibraryFolderOverride(const QString& folder)
{
    std::lock_guard lock(overrideMutex);
    overrideSlot() = folder;
}

} // namespace nlw
