/*
 * Builds a matching pair of XML texts in memory, with as many statements as asked for, and writes
 * them into a folder. Both texts take their statement names from one counter, so each name listed
 * under a category has its description. The last two functions steer the cache through the
 * process's environment, so they must run before the cache path is looked up.
 */
#include "GeneratedCatalogue.h"

#include <QFile>

namespace nlw::bench {

GeneratedCatalogue generateCatalogue(int statements, int perCategory)
{
    GeneratedCatalogue g;
    g.descriptions = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<statements>\n";
    g.categories = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue>\n";
    static const char* const kinds[] = {"LGF01", "LGF02", "LGF03", "LGF04", "LGF05"};
    for (int i = 0; i < statements; ++i) {
        // A category opens at each multiple of perCategory, which must not be 0. With 1200
        // statements and 500 to a category, categories 0, 1 and 2 open at 0, 500 and 1000, and the
        // last holds 200.
        if (i % perCategory == 0)
            g.categories += QByteArray(i ? "  </category>\n" : "") +
                            "  <category name=\"Category " + QByteArray::number(i / perCategory) +
                            "\">\n";
        const QByteArray name = "STMT." + QByteArray::number(i);
        const QByteArray n = QByteArray::number(i);
        g.categories += "    <statement>" + name + "</statement>\n";
        g.descriptions += "  <statement name=\"" + name + "\">\n    <parmCnt>3</parmCnt>\n" +
                          "    <AppName>" + kinds[i % 5] + "</AppName>\n    <Formular>" + name +
                          "=&lt;value&gt;</Formular>\n"
                          "    <FormularOpt><option>FIRST</option><option>SECOND</option>"
                          "<option>THIRD</option></FormularOpt>\n    <ShortDesc>stmt_" +
                          n + ".htm</ShortDesc>\n    <LongDesc>stmt_" + n +
                          "</LongDesc>\n    <SampleCode>" + name +
                          "=FIRST</SampleCode>\n"
                          "    <Note>Sets the value of the statement for the following lines of "
                          "the logic file; a later line of the same kind replaces it. Padding "
                          "text.</Note>\n  </statement>\n";
        g.lastStatement = QString::fromLatin1(name);
    }
    g.descriptions += "</statements>\n";
    // The loop leaves its last category open; without statements there is none to close.
    g.categories += QByteArray(statements ? "  </category>\n" : "") + "</catalogue>\n";
    return g;
}

bool writeCatalogue(const GeneratedCatalogue& catalogue, const QString& folder)
{
    for (const auto& [name, bytes] : {std::pair{"/NorvoLogicCatg.xml", &catalogue.categories},
                                      std::pair{"/NorvoLogicDesc.xml", &catalogue.descriptions}}) {
        QFile f(folder + QLatin1String(name));
        // A short write counts as a failure too. A file written before the failing one stays in
        // the folder.
        if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size())
            return false;
    }
    return true;
}

void withoutCatalogueCacheFile()
{
    // /dev/null is a device, so no folder can be made beneath it.
    qputenv("XDG_CACHE_HOME", "/dev/null/no-cache-folder");
}

void withCatalogueCacheFolder(const QString& folder)
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder));
}

} // namespace nlw::bench
