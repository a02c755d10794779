#pragma once
// The system's one trimming rule: leading and trailing spaces (U+0020) only. Tabs, line breaks
// and other white space are content. Never use QString::trimmed() for the system's trims.
#include <QString>

namespace nlw {

QString trimBlanks(const QString& text);

} // namespace nlw
