/*
 * Builds a warning dialog around one address, opens it and hands it back while it is still on
 * screen. Every widget is a child of the dialog, which frees itself on closing, so a caller must
 * not keep using the returned pointer after that.
 */
#include "ui/AddressMessage.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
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
    // CustomizeWindowHint turns off the default title bar buttons, leaving just the ones named
    // here.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);

    auto* message = new QLabel(texts.message, box);
    message->setObjectName(QStringLiteral("lblMessage"));
    // Without this the label would guess the format and could render markup found in the text.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);

    auto* field = new QLineEdit(address, box);
    field->setObjectName(QStringLiteral("txtAddress"));
    field->setReadOnly(true);
    // As wide as the address, within bounds; a longer one scrolls in the box.
    const int charWidth = field->fontMetrics().averageCharWidth();
    // With an average character of 7 pixels the bounds are 420 and 700: an address 500 pixels wide
    // gives 514.
    field->setMinimumWidth(
        std::clamp(field->fontMetrics().horizontalAdvance(address) + 2 * charWidth, 60 * charWidth,
                   100 * charWidth));

    auto* copy = new QPushButton(texts.copyCaption, box);
    copy->setObjectName(QStringLiteral("cmdCopyAddress"));
    // Otherwise this button would take over Enter from OK while it has the focus.
    copy->setAutoDefault(false);
    // The address is captured by value because the click comes after this function has returned.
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
    // A warning, with the icon a message box of its kind has.
    auto* icon = new QLabel(box);
    icon->setObjectName(QStringLiteral("lblIcon"));
    const int iconSize = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    icon->setPixmap(box->style()
                        ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, box)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto* content = new QVBoxLayout;
    content->addWidget(message);
    content->addWidget(field);
    content->addLayout(buttons);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(icon);
    layout->addLayout(content);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    box->open();
    // Selected from the end back to the start, so the box shows where the address begins.
    field->setSelection(int(address.size()), -int(address.size()));
    // A Tab or shortcut reason would make the field select everything again and move the cursor to
    // the end.
    field->setFocus(Qt::OtherFocusReason);
    return box;
}

} // namespace nlw::ui
