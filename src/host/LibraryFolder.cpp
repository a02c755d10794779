#include "host/LibraryFolder.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <link.h>
#include <mutex>

// The build passes the installation's layout (cmake/InstallLayout.cmake); the build tree has
// the same. These are the layout of the prefix /usr/local.
#ifndef NLW_TOOL_TO_LIBRARY_FOLDER
#define NLW_TOOL_TO_LIBRARY_FOLDER "../lib"
#endif
#ifndef NLW_LIBRARY_TO_DATA_FOLDER
#define NLW_LIBRARY_TO_DATA_FOLDER "../share/norvo-logicwiz"
#endif
#ifndef NLW_LIBRARY_TO_SETTINGS_FOLDER
#define NLW_LIBRARY_TO_SETTINGS_FOLDER "../etc/xdg/Norvo"
#endif

namespace nlw {

namespace {
std::mutex overrideMutex;
struct Overrides {
    QString library;
    QString data;
};
Overrides& overrides()
{
    static Overrides set;
    return set;
}

QString loadedFrom()
{
    // The library does not move while it is loaded, and dladdr walks the symbol tables of every
    // loaded object: found once, it is a good part of a service request's preparation less.
    static const QString folder = []() -> QString {
        Dl_info info{};
        link_map* map = nullptr;
        // Any symbol of this library tells dladdr which file it came from.
        if (dladdr1(reinterpret_cast<void*>(&libraryFolder), &info, reinterpret_cast<void**>(&map),
                    RTLD_DL_LINKMAP) == 0 ||
            !map)
            return QString();
        // The main program's entry has no name: linked into a tool or a test program, the
        // library folder is where the shared library sits beside the program's folder.
        if (!map->l_name || map->l_name[0] == '\0') {
            const QFileInfo program(QStringLiteral("/proc/self/exe"));
            return QDir::cleanPath(QFileInfo(program.canonicalFilePath()).absolutePath() + u'/' +
                                   QLatin1String(NLW_TOOL_TO_LIBRARY_FOLDER));
        }
        return QFileInfo(QString::fromLocal8Bit(map->l_name)).absolutePath();
    }();
    return folder;
}

QString besideLibrary(const char* relative)
{
    const QString library = libraryFolder();
    return library.isEmpty() ? QString()
                             : QDir::cleanPath(library + u'/' + QLatin1String(relative));
}

// $XDG_CONFIG_HOME if it is an absolute path (the base directory rules ignore a relative one),
// else ~/.config.
QString userConfigHome()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configured))
        return configured;
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
}
} // namespace

QString libraryFolder()
{
    {
        std::lock_guard lock(overrideMutex);
        if (!overrides().library.isEmpty())
            return overrides().library;
    }
    return loadedFrom();
}

void setLibraryFolderOverride(const QString& folder)
{
    std::lock_guard lock(overrideMutex);
    overrides().library = folder;
}

QString dataFolder()
{
    {
        std::lock_guard lock(overrideMutex);
        if (!overrides().data.isEmpty())
            return overrides().data;
    }
    return besideLibrary(NLW_LIBRARY_TO_DATA_FOLDER);
}

void setDataFolderOverride(const QString& folder)
{
    std::lock_guard lock(overrideMutex);
    overrides().data = folder;
}

QStringList settingsFolders()
{
    {
        std::lock_guard lock(overrideMutex);
        if (!overrides().data.isEmpty())
            return {overrides().data};
    }
    QStringList folders;
    if (const QString packaged = besideLibrary(NLW_LIBRARY_TO_SETTINGS_FOLDER); !packaged.isEmpty())
        folders << packaged;
    if (const QString user = userConfigHome(); !user.isEmpty())
        folders << user + QStringLiteral("/Norvo");
    return folders;
}

} // namespace nlw
