#pragma once
// Writing the files a test lays out in its temporary folders, and reading them back.
#include <QByteArray>
#include <QString>

namespace nlw::testing {

// Writes bytes to path, replacing what was there; a file that cannot be opened fails the test.
void writeFile(const QString& path, const QByteArray& bytes);
// The bytes of a file; empty when it cannot be read.
QByteArray contentOf(const QString& path);

} // namespace nlw::testing
