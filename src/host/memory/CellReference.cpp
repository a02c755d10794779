/*
 * Converts between A1 names and numbers from 1, with column letters as base-26 digits that run
 * from 1 to 26 and have no zero.
 */
#include "host/memory/CellReference.h"

namespace nlw::host {

std::optional<CellRef> parseCellRef(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipDollar = [&] {
        if (i < n && text[i] == QLatin1Char('$'))
            ++i;
    };
    skipDollar();
    long long column = 0;
    qsizetype letters = 0;
    // Four letters are enough to reject: "AAAA" is already 18279, beyond the last column. The cap
    // also keeps the sum small.
    while (i < n && letters < 4) {
        const QChar c = text[i].toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        ++i;
        ++letters;
    }
    if (letters == 0)
        return std::nullopt;
    skipDollar();
    long long row = 0;
    qsizetype digits = 0;
    while (i < n && digits < 8 && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        row = row * 10 + (text[i].unicode() - u'0');
        ++i;
        ++digits;
    }
    // i != n rejects trailing text and digits beyond the eighth.
    if (digits == 0 || i != n || row < 1 || row > MaxSheetRows || column > MaxSheetColumns)
        return std::nullopt;
    return CellRef{static_cast<int>(row), static_cast<int>(column)};
}

QString columnName(int column)
{
    if (column < 1 || column > MaxSheetColumns)
        return QString();
    QString name;
    while (column > 0) {
        // Subtracting 1 makes up for the missing zero: 52 gives remainder 25, "Z", then 51 / 26 =
        // 1, "A", so "AZ".
        const int rem = (column - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return name;
}

QString cellRefName(int row, int column)
{
    return columnName(column) + QString::number(row);
}

} // namespace nlw::host
