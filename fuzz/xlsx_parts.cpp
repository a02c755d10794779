// The .xlsx loader past the zip layer: the input names the package's parts, and the target
// packs them into a sound zip (so the checksums always match) before opening it. Each part is
// a line "@@ <part name>" followed by its content up to the next such line.
#include "FuzzSupport.h"

#include "host/AutomationError.h"
#include "host/memory/MemoryApplication.h"

#include <QFile>

#include <minizip/zip.h>

namespace {

void writePackage(const QString& path, const QByteArray& input)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        nlw::fuzz::fail("cannot create the package");
    qsizetype at = input.startsWith("@@ ") ? 0 : input.indexOf("\n@@ ");
    if (at > 0)
        ++at;
    while (at >= 0 && at < input.size()) {
        const qsizetype nameEnd = input.indexOf('\n', at);
        const QByteArray name = input.mid(at + 3, nameEnd < 0 ? -1 : nameEnd - at - 3);
        const qsizetype next = nameEnd < 0 ? -1 : input.indexOf("\n@@ ", nameEnd);
        const QByteArray content =
            nameEnd < 0 ? QByteArray() : input.mid(nameEnd + 1, next < 0 ? -1 : next - nameEnd - 1);
        zip_fileinfo info{};
        if (zipOpenNewFileInZip(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0,
                                0) == ZIP_OK) {
            zipWriteInFileInZip(zip, content.constData(), unsigned(content.size()));
            zipCloseFileInZip(zip);
        }
        at = next < 0 ? -1 : next + 1;
    }
    zipClose(zip, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = nlw::fuzz::scratchFolder() + QStringLiteral("/Parts.xlsx");
    QFile::remove(path);
    writePackage(path, nlw::fuzz::bytesOf(data, size));
    const auto app = nlw::host::MemoryApplication::create();
    try {
        app->openWorkbook(path);
        (void)app->activeRow();
        (void)app->activeColumn();
    } catch (const nlw::AutomationError&) {
    }
    return 0;
}
