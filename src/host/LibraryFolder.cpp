#include "host/LibraryFolder.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <link.h>
#include <mutex>

// The build gives the installation's layout; bin/ and lib/ side by side otherwise.
#ifndef NLW_TOOL_TO_LIBRARY_FOLDER
#define NLW_TOOL_TO_LIBRARY_FOLDER "../lib"
#endif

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
    Dl_info info{};
    link_map* map = nullptr;
    // Any symbol of this library tells dladdr which file it came from.
    if (dladdr1(reinterpret_cast<void*>(&libraryFolder), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) == 0 ||
        !map)
        return QString();
    // The main program's entry has no name: linked into a tool or a test program, the library
    // folder is where the shared library sits beside the program's folder.
    if (!map->l_name || map->l_name[0] == '\0') {
        const QFileInfo program(QStringLiteral("/proc/self/exe"));
        return QDir::cleanPath(QFileInfo(program.canonicalFilePath()).absolutePath() + u'/' +
                               QLatin1String(NLW_TOOL_TO_LIBRARY_FOLDER));
    }
    return QFileInfo(QString::fromLocal8Bit(map->l_name)).absolutePath();
}

void setLibraryFolderOverride(const QString& folder)
{
    std::lock_guard lock(overrideMutex);
    overrideSlot() = folder;
}

} // namespace nlw
