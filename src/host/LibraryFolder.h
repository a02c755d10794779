#pragma once
// The folder the wizard's library was loaded from: the catalogue files, the texts and the
// settings file live there. Tests and tools may point it elsewhere.
#include <QString>

namespace nlw {

// The override if one is set, else the folder of the loaded shared library (no trailing slash);
// in a program linked with the core, the library folder beside the program's own.
QString libraryFolder();
// An empty text removes the override.
void setLibraryFolderOverride(const QString& folder);

} // namespace nlw
