#pragma once
// Qt's own words (the file dialog, the standard buttons of a message box, a line edit's
// context menu) in the language of the wizard's texts, from the translations Qt ships.
#include <QString>

namespace nlw::ui {

// Installs Qt's translation for the language ("de") in this application, in place of the one
// installed before; English, an empty language or one Qt has no translation for leaves Qt's
// words English. Without an application object it does nothing.
void useQtTranslations(const QString& language);

} // namespace nlw::ui
