#pragma once
// The font step of every form's load: the shared resource client's clsFont gives the form's
// controls the dialog font. A component that cannot be created leaves the toolkit's font.
namespace nlw::ui {

class Form;

void applyFormFonts(Form& form);

} // namespace nlw::ui
