#pragma once
// What the .xlsx loader may build from one file, checked as it reads. A workbook beyond any of
// them is refused with a message that names the limit, before the memory it would take is spent.
// At the defaults a load stays under about 1 GB.
#include <QString>
#include <QtGlobal>

namespace nlw::host::xlsx {

struct Limits {
    qint64 partBytes = 256LL * 1024 * 1024;    // one part, decompressed
    qint64 packageBytes = 512LL * 1024 * 1024; // all parts read, decompressed
    qint64 elements = 20'000'000;              // XML elements in all parts read
    qint64 cells = 4'000'000;                  // filled cells in all sheets
    qint64 sharedStrings = 4'000'000;          // items of the shared-string table
    qint64 textUnits = 64LL * 1024 * 1024;     // UTF-16 units of text kept
};

// Counts what one load has built so far; each add throws an AutomationError at its limit.
class Budget {
public:
    Budget(QString path, const Limits& limits) : path_(std::move(path)), limits_(limits) {}
    void addBytes(qint64 n) { add(bytes_, n, limits_.packageBytes, "bytes of decompressed parts"); }
    void addElement() { add(elements_, 1, limits_.elements, "XML elements"); }
    void addCell() { add(cells_, 1, limits_.cells, "filled cells"); }
    void addSharedString() { add(strings_, 1, limits_.sharedStrings, "shared strings"); }
    void addText(qint64 units) { add(text_, units, limits_.textUnits, "characters of text"); }
    const Limits& limits() const { return limits_; }

private:
    void add(qint64& counter, qint64 n, qint64 limit, const char* what);

    QString path_;
    Limits limits_;
    qint64 bytes_ = 0;
    qint64 elements_ = 0;
    qint64 cells_ = 0;
    qint64 strings_ = 0;
    qint64 text_ = 0;
};

} // namespace nlw::host::xlsx
