#include "ui/MessageBox.h"

#include <QPointer>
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

void MessageBox::tell(Icon kind, const QString& title, const QString& text, QWidget* parent,
                      const QString& objectName)
{
    // Owned by parent, not by this frame: a parent deleted during exec() takes the box along.
    QPointer<MessageBox> box = new MessageBox(kind, title, text, QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->exec();
    if (box)
        box->deleteLater();
}

void MessageBox::showEvent(QShowEvent* event)
{
    // The box sizes itself to its text here, before its window is mapped: from then on that
    // size is its only one.
    QMessageBox::showEvent(event);
    setFixedSize(size());
}

} // namespace nlw::ui
