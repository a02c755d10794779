// The catalogue reader and the catalogue check on two fuzzed files. The input is the category
// file, a NUL byte, then the description file (a NUL cannot stand in XML text, so no seed loses
// anything by the split).
#include "FuzzSupport.h"

#include "catalogue/CatalogueCheck.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nlw::catalogue;
    const QByteArray input = nlw::fuzz::bytesOf(data, size);
    const qsizetype split = input.indexOf('\0');
    const QString& folder = nlw::fuzz::scratchFolder();
    nlw::fuzz::writeFile(folder + QLatin1Char('/') + QLatin1String(CategoryFileName),
                         split < 0 ? input : input.left(split));
    nlw::fuzz::writeFile(folder + QLatin1Char('/') + QLatin1String(DescriptionFileName),
                         split < 0 ? QByteArray() : input.mid(split + 1));
    // A rewrite within one clock tick would look unchanged to the cache.
    clearCatalogueCache();

    const CatalogueReader reader(folder);
    Diagnostics diag;
    const QStringList categories = reader.categories(&diag);
    // A few positions outside the list too.
    for (int c = -1; c <= int(categories.size()) && c < 16; ++c) {
        const QStringList statements = reader.statements(c, &diag);
        for (qsizetype s = 0; s < statements.size() && s < 32; ++s) {
            nlw::StatementRecord record;
            bool ready = false;
            reader.fillStatementRecord(statements[s], record, ready, &diag);
        }
    }
    nlw::StatementRecord record;
    bool ready = false;
    reader.fillStatementRecord(QString(), record, ready, &diag);
    (void)checkCatalogue(folder);
    return 0;
}
