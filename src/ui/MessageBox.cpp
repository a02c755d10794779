#include "ui/MessageBox.h"

#include <QShowEvent>

namespace nlw::ui {

MessageBox::MessageBox(Icon kind, const QString& title, const QString& text,
                       StandardButtons buttons, QWidget* parent)
    : QMessageBox(kind, title, text, buttons, parent)
{
    setTextFormat(Qt::PlainText);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

void MessageBox::showEvent(QShowEvent* event)
{
    // The box sizes itself to its text here, before its window is mapped: from then on that
    // size is its only one.
    QMessageBox::showEvent(event);
    setFixedSize(size());
}

} // namespace nlw::ui
