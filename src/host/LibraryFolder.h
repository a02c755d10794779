#pragma once
// Where the wizard finds its files, all from the loaded library's own path, so that the build
// tree, an installation and a relocated prefix work alike: the library's folder (logicwiz's
// modules), the read-only data (catalogue, texts, the demo host's server files) in
// share/norvo-logicwiz, and the settings file. Tests and tools may point the data elsewhere.
#include <QString>
#include <QStringList>

namespace nlw {

// The folder of the loaded shared library (no trailing slash); in a program linked with the
// core, the library folder beside the program's own. A module of a program is handed the
// program's with setLibraryFolderOverride.
QString libraryFolder();
// An empty text removes the override.
void setLibraryFolderOverride(const QString& folder);

// The data override if one is set, else share/norvo-logicwiz of the library's prefix.
QString dataFolder();
// Points dataFolder() and settingsFolders() at one folder; an empty text removes the override.
void setDataFolderOverride(const QString& folder);

// The folders of the settings file, lowest priority first: the packaged defaults of the
// library's prefix (/etc/xdg/Norvo for /usr), then the user's ($XDG_CONFIG_HOME/Norvo, by
// default ~/.config/Norvo). With a data override, that folder alone: tests and tools that
// bring their own files read nobody's own settings.
QStringList settingsFolders();

} // namespace nlw
