#pragma once
// Catalogue files for the benchmarks: statements of about 500 bytes each, as a large real
// catalogue would hold them, in categories of a given size.
#include <QByteArray>
#include <QString>

namespace nlw::bench {

struct GeneratedCatalogue {
    QByteArray categories;   // NorvoLogicCatg.xml
    QByteArray descriptions; // NorvoLogicDesc.xml
    QString lastStatement;   // the name farthest from the start of the description file
};

GeneratedCatalogue generateCatalogue(int statements, int perCategory);

// Writes both files into folder; false when one cannot be written.
bool writeCatalogue(const GeneratedCatalogue& catalogue, const QString& folder);

// For this process and its children: the catalogue's cache file is neither used nor written, so
// that every reading is the reading of the files (a cache folder that cannot be made).
void withoutCatalogueCacheFile();
// For this process and its children: the catalogue's cache files live in folder.
void withCatalogueCacheFolder(const QString& folder);

} // namespace nlw::bench
