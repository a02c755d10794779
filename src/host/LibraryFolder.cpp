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
// The two overrides (empty: none), made on first use: a caller may come before this file's
// statics are.
enum class Override { Library, Data };
std::mutex overrideMutex;
QString& slotOf(Override which)
{
    static QString library;
    static QString data;
    return which == Override::Library ? library : data;
}

QString overrideOf(Override which)
{
    std::lock_guard lock(overrideMutex);
    return slotOf(which);
}

void setOverride(Override which, const QString& folder)
{
    std::lock_guard lock(overrideMutex);
    slotOf(which) = folder;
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
    const QString folder = overrideOf(Override::Library);
    return folder.isEmpty() ? loadedFrom() : folder;
}

void setLibraryFolderOverride(const QString& folder)
{
    setOverride(Override::Library, folder);
}

QString dataFolder()
{
    const QString folder = overrideOf(Override::Data);
    return folder.isEmpty() ? besideLibrary(NLW_LIBRARY_TO_DATA_FOLDER) : folder;
}

void setDataFolderOverride(const QString& folder)
{
    setOverride(Override::Data, folder);
}

QStringList settingsFolders()
{
    if (const QString folder = overrideOf(Override::Data); !folder.isEmpty())
        return {folder};
    QStringList folders;
    if (const QString packaged = besideLibrary(NLW_LIBRARY_TO_SETTINGS_FOLDER); !packaged.isEmpty())
        folders << packaged;
    if (const QString user = userConfigHome(); !user.isEmpty())
        folders << user + QStringLiteral("/Norvo");
    return folders;
}

} // namespace nlw
