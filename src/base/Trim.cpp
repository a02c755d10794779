/*
 * Narrows two indexes past the spaces at each end, then copies what lies between, possibly
 * nothing.
 */
#include "base/Trim.h"

namespace nlw {

QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace nlw
