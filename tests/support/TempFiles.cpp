/*
 * Writes and reads whole files in one call. A failed open in writeFile() records a fatal failure
 * but returns only from the helper, so the calling test runs on.
 */
#include "TempFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace nlw::testing {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace nlw::testing
