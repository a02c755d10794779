#include "ui/AddressMessage.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nlw::ui {

QDialog* showAddressMessage(QWidget* owner, const QString& objectName,
                            const AddressMessageTexts& texts, const QString& address)
{
    auto* box = new QDialog(owner);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(texts.title);
    box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);

    auto* message = new QLabel(texts.message, box);
    message->setObjectName(QStringLiteral("lblMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);

    auto* field = new QLineEdit(address, box);
    field->setObjectName(QStringLiteral("txtAddress"));
    field->setReadOnly(true);
    field->setCursorPosition(0);
    // Wide enough for a usual address; a longer one scrolls in the box.
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 60);

    auto* copy = new QPushButton(texts.copyCaption, box);
    copy->setObjectName(QStringLiteral("cmdCopyAddress"));
    copy->setAutoDefault(false);
    QObject::connect(copy, &QPushButton::clicked, box,
                     [address] { QGuiApplication::clipboard()->setText(address); });
    auto* ok = new QPushButton(texts.okCaption, box);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, box, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(message);
    layout->addWidget(field);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    box->open();
    field->selectAll();
    field->setFocus(Qt::OtherFocusReason);
    return box;
}

} // namespace nlw::ui
