#pragma once
// A message window as people know them: the icon of its kind (information, warning, question),
// plain text, and a fixed size, so the window manager offers no maximise for it.
#include <QMessageBox>

namespace nlw::ui {

class MessageBox final : public QMessageBox {
public:
    MessageBox(Icon kind, const QString& title, const QString& text, StandardButtons buttons,
               QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace nlw::ui
