#pragma once
// The demo host's own captions (menus, its small dialogs), in English or, when the system's
// language is German, in German, so that the host window speaks the wizard's language.
#include <QString>

namespace logicwiz::host {

// The caption for an English text; the English text itself when there is no translation.
QString ht(const char* english);

// The host speaks the wizard's language: the first of the user's languages (LANGUAGE first,
// as gettext reads the environment) that has a table ("de"), else "en".
QString hostLanguage();

} // namespace logicwiz::host
