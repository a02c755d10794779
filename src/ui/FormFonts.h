#pragma once
// The font step of every form's load: the shared resource client's clsFont gives the form's
// controls the dialog font. A component that cannot be created leaves the toolkit's font.
class QString;

namespace nlw::ui {

class Form;

// versionSuffix names the resource components' version ("50").
void applyFormFonts(Form& form, const QString& versionSuffix);

} // namespace nlw::ui
