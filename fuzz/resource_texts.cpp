// The texts file reader of the resource components on a fuzzed texts/<locale>.xml: a file that
// reads has block counts that hold all of its block texts, and a count refused names a line of
// the file.
#include "FuzzSupport.h"

#include "base/Trim.h"
#include "host/components/ResourceTextFile.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = nlw::fuzz::scratchFolder() + QStringLiteral("/en.xml");
    const QByteArray bytes = nlw::fuzz::bytesOf(data, size);
    nlw::fuzz::writeFile(path, bytes);
    nlw::host::ResourceTexts texts;
    QString problem;
    if (nlw::host::readResourceTextFile(path, &texts, &problem)) {
        for (auto it = texts.logic.cbegin(); it != texts.logic.cend(); ++it) {
            const int id = it.key();
            if (id < 2001 || id > 2700)
                continue;
            const int block = (id - 2001) / 100 + 1;
            const int count =
                nlw::trimBlanks(texts.logic.value(static_cast<std::int16_t>(200 + block))).toInt();
            if (id > 2000 + 100 * (block - 1) + count)
                nlw::fuzz::fail("a text lies beyond the count of its block");
        }
        return 0;
    }
    static const QRegularExpression lineNamed(QStringLiteral("^.*/en\\.xml:([0-9]+): "));
    const auto match = lineNamed.match(problem);
    if (match.hasMatch() && match.captured(1).toLongLong() > bytes.count('\n') + 1)
        nlw::fuzz::fail("a refused count names a line beyond the file");
    return 0;
}
