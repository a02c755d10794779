#pragma once
// The dialog font that clsFont gives every control: the desktop's UI font, unless the
// environment variable NLW_DIALOG_FONT names another as "Family" or "Family,PointSize".
#include <QFont>
#include <QString>

namespace nlw::host {

// The font a setting names over a base font; the base unchanged for an empty setting.
QFont dialogFontFrom(const QString& setting, const QFont& base);
// The dialog font of this process.
QFont dialogFont();

} // namespace nlw::host
