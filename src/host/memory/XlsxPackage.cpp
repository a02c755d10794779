/*
 * Finds and reads the parts of a zip through minizip, which has one current file per archive.
 * Looking up a part makes it current, opening starts its decompression, and repeated chunk reads
 * end with an empty chunk. The name in open_ tells whether a part is open, so lookups and listings
 * close it first. Sizes are charged to the shared budget as the data arrives, and failures are
 * thrown as errors that name the file.
 */
#include "host/memory/XlsxPackage.h"

#include "host/AutomationError.h"

#include <QFile>

#include <minizip/unzip.h>

namespace nlw::host::xlsx {

namespace {

constexpr int ChunkSize = 64 * 1024;
constexpr int CaseInsensitive = 2;

unzFile zipOf(void* p)
{
    return static_cast<unzFile>(p);
}

} // namespace

void fail(const QString& path, const QString& why)
{
    throw AutomationError(QStringLiteral("Cannot open \"%1\": %2").arg(path, why));
}

Package::Package(const QString& path, Budget& budget)
    : path_(path), budget_(budget), zip_(unzOpen64(QFile::encodeName(path).constData()))
{
    // A constructor that throws runs no destructor, but here there is no handle to close.
    if (!zip_)
        fail(path, QStringLiteral("it is not an .xlsx (zip) file"));
}

Package::~Package()
{
    close();
    unzClose(zipOf(zip_));
}

bool Package::has(const QString& part)
{
    close();
    // On success minizip's current file is this part; open() depends on that.
    return !part.isEmpty() &&
           unzLocateFile(zipOf(zip_), part.toUtf8().constData(), CaseInsensitive) == UNZ_OK;
}

QStringList Package::partNames()
{
    close();
    QStringList names;
    for (int rc = unzGoToFirstFile(zipOf(zip_)); rc == UNZ_OK; rc = unzGoToNextFile(zipOf(zip_))) {
        char name[1024];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zipOf(zip_), &info, name, sizeof name, nullptr, 0, nullptr,
                                    0) != UNZ_OK)
            break;
        // Directory entries are charged too, so a zip with a huge list of names meets the budget.
        budget_.addElement();
        const QString part = QString::fromUtf8(name);
        if (!part.endsWith(QLatin1Char('/')))
            names << part;
    }
    return names;
}

void Package::open(const QString& part)
{
    if (!has(part))
        fail(path_, QStringLiteral("the part %1 is missing").arg(part));
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zipOf(zip_), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zipOf(zip_)) != UNZ_OK)
        fail(path_, QStringLiteral("the part %1 cannot be read").arg(part));
    // Set before the size check, because close() does nothing while the name is empty.
    open_ = part;
    openBytes_ = 0;
    if (info.uncompressed_size > static_cast<ZPOS64_T>(budget_.limits().partBytes)) {
        close();
        fail(path_, QStringLiteral("the part %1 is too large").arg(part));
    }
}

QByteArray Package::readChunk()
{
    if (open_.isEmpty())
        return QByteArray();
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    const int n = unzReadCurrentFile(zipOf(zip_), chunk.data(), ChunkSize);
    if (n < 0) {
        // Copied first, as close() clears the name the message needs.
        const QString part = open_;
        close();
        fail(path_, QStringLiteral("the part %1 is damaged").arg(part));
    }
    // The size in the directory is not trusted: reading stops at the cap whatever it says.
    openBytes_ += n;
    // A part of exactly partBytes passes; one byte more fails.
    if (openBytes_ > budget_.limits().partBytes) {
        const QString part = open_;
        close();
        fail(path_, QStringLiteral("the part %1 is too large").arg(part));
    }
    budget_.addBytes(n);
    if (n == 0) {
        const QString part = open_;
        open_.clear();
        // minizip compares the checksum on closing a part read to its end, so damaged content can
        // show up just here, after all chunks were handed out.
        if (unzCloseCurrentFile(zipOf(zip_)) != UNZ_OK)
            fail(path_, QStringLiteral("the part %1 is damaged").arg(part));
    }
    chunk.truncate(n);
    return chunk;
}

void Package::close()
{
    if (open_.isEmpty())
        return;
    open_.clear();
    unzCloseCurrentFile(zipOf(zip_));
}

} // namespace nlw::host::xlsx
