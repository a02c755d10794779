#pragma once
// The value of one cell of the in-memory host: empty, text or a number. Text set from a string
// stays text whatever it looks like ("=A1", "12"), so a statement is never turned into a formula.
#include <QString>

namespace nlw::host {

struct CellValue {
    enum class Kind : unsigned char { Empty, Text, Number };

    Kind kind = Kind::Empty;
    double number = 0;
    QString text;

    static CellValue fromText(const QString& t)
    {
        CellValue v;
        // An empty text clears the cell, as assigning "" to a cell does in a spreadsheet.
        if (!t.isEmpty()) {
            v.kind = Kind::Text;
            v.text = t;
        }
        return v;
    }
    static CellValue fromNumber(double n)
    {
        CellValue v;
        v.kind = Kind::Number;
        v.number = n;
        return v;
    }

    bool isEmpty() const { return kind == Kind::Empty; }
    // What the cell shows: the text, or the number in general format.
    QString display() const
    {
        switch (kind) {
        case Kind::Text:
            return text;
        case Kind::Number:
            return QString::number(number, 'g', 15);
        case Kind::Empty:
            break;
        }
        return QString();
    }
    bool operator==(const CellValue& o) const
    {
        return kind == o.kind && (kind != Kind::Number || number == o.number) &&
               (kind != Kind::Text || text == o.text);
    }
};

} // namespace nlw::host
