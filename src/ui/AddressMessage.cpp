/*
 * Builds the whole dialog in one function and wires its buttons with two connections. Every widget
 * is a child of the dialog, so closing it frees them all, and the returned pointer is good only
 * until then. The address is selected and given the focus after the dialog opens.
 */
#include "ui/AddressMessage.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nlw::ui {

QDialog* showAddressMessage(QWidget* owner, const QString& objectName,
                            const AddressMessageTexts& texts, const QString& address)
{
    auto* box = new QDialog(owner);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(texts.title);
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);

    auto* message = new QLabel(texts.message, box);
    message->setObjectName(QStringLiteral("lblMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);

    auto* field = new QLineEdit(address, box);
    field->setObjectName(QStringLiteral("txtAddress"));
    field->setReadOnly(true);
    // As wide as the address, within bounds; a longer one scrolls in the box.
    const int charWidth = field->fontMetrics().averageCharWidth();
    // With an average character of 7 pixels the bounds are 420 and 700: an address measuring 300
    // becomes 314 and is raised to 420, one of 500 gets 514, and one of 900 is held at 700.
    field->setMinimumWidth(
        std::clamp(field->fontMetrics().horizontalAdvance(address) + 2 * charWidth, 60 * charWidth,
                   100 * charWidth));

    auto* copy = new QPushButton(texts.copyCaption, box);
    copy->setObjectName(QStringLiteral("cmdCopyAddress"));
    // Otherwise Enter would press this button while it has the focus, instead of OK.
    copy->setAutoDefault(false);
    // The lambda keeps its own copy of the address, because the click comes after this function
    // has returned.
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
    // Ties the dialog to its layout's size hint, so the field's minimum width also decides how
    // wide the window is.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    box->open();
    // Selected from the end back to the start, so the box shows where the address begins.
    field->setSelection(int(address.size()), -int(address.size()));
    field->setFocus(Qt::OtherFocusReason);
    return box;
}

} // namespace nlw::ui
