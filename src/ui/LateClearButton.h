#pragma once
// A text field's clear button, made only once the field has been painted or holds text. Qt asks
// the icon theme for the button's icon, which on a process's first field walks every folder of
// the theme (4 to 6 ms of a dialog's first open), while an empty field shows no button anyway.
class QLineEdit;

namespace nlw::ui {

// Gives field Qt's own clear button (QLineEdit::setClearButtonEnabled) after its first paint,
// or at once when text comes into it before that.
void enableClearButtonLate(QLineEdit* field);

} // namespace nlw::ui
