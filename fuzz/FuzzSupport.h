#pragma once
// Small helpers of the fuzz targets: one scratch folder per process and writing the fuzz bytes
// into a file there, for the readers that only read from disk.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace nlw::fuzz {

// The scratch folder, removed when the process ends normally.
inline const QString& scratchFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/nlw-fuzz-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a scratch folder\n");
        std::abort();
    }
    static const QString path = dir.path();
    return path;
}

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Replaces the file with exactly these bytes.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// A property of the code under test does not hold: report it as a crash with its reason.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

} // namespace nlw::fuzz
