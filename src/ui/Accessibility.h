#pragma once
// Accessible names for controls that carry no caption of their own: a list, a text box or a
// description pane takes the caption of the label that heads it, as assistive technology
// would read it (access-key marks removed).
#include <QString>

class QWidget;

namespace nlw::ui {

// "&Find:" gives "Find:"; "&&" stays one "&".
QString accessibleCaption(const QString& caption);
void nameAfter(QWidget* control, const QWidget* label);
void nameAs(QWidget* control, const QString& caption);

} // namespace nlw::ui
