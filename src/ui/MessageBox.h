#pragma once
// A message window as people know them: the icon of its kind (information, warning, question),
// plain text, and a fixed size, so the window manager offers no maximise for it.
#include <QMessageBox>

namespace nlw::ui {

class MessageBox final : public QMessageBox {
public:
    MessageBox(Icon kind, const QString& title, const QString& text, StandardButtons buttons,
               QWidget* parent);

    // Shows a message with OK over parent and waits until it is closed. Safe when parent goes
    // meanwhile (a workbook closing unloads the form): the box goes with it.
    static void tell(Icon kind, const QString& title, const QString& text, QWidget* parent,
                     const QString& objectName);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace nlw::ui
