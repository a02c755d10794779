#pragma once
// The record's parameter count (cell (0,0)) as the pages use it: a 16-bit whole number,
// halves to even. A text that is no number counts as 0.
#include <QString>

namespace nlw::pages {

int recordCount(const QString& cellText);

} // namespace nlw::pages
