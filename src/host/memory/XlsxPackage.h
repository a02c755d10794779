#pragma once
// The zip package of an .xlsx file for the loader: which parts it holds, and one part at a time
// read in small chunks through minizip, counted against the load's budget.
#include "host/memory/XlsxLimits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace nlw::host::xlsx {

class Package {
public:
    Package(const QString& path, Budget& budget);
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const QString& path() const { return path_; }
    // Part names compare case-insensitively, as in any package.
    bool has(const QString& part);
    // Every part's name as stored, folders left out.
    QStringList partNames();

    // Opens a part for reading; the previous one is closed. Fails when it is missing.
    void open(const QString& part);
    // The next chunk of the open part; empty at its end.
    QByteArray readChunk();
    void close();

private:
    QString path_;
    Budget& budget_;
    void* zip_ = nullptr;
    QString open_;
    qint64 openBytes_ = 0;
};

// An AutomationError "Cannot open "PATH": WHY".
[[noreturn]] void fail(const QString& path, const QString& why);

} // namespace nlw::host::xlsx
