#pragma once
// A message that hands the user an address to use elsewhere, such as a help page no browser
// could show: the message, the address in a read-only box to select and copy, a button that
// copies it, and OK. It does not block the caller.
#include <QString>

class QDialog;
class QWidget;

namespace nlw::ui {

struct AddressMessageTexts {
    QString title;
    QString message;
    QString copyCaption; // with "&" before the access key
    QString okCaption;
};

// Shows the message over its owner (modal to that window only; over every window when there
// is no owner) and returns at once. Its controls are "lblMessage", "txtAddress" (the address,
// selected and with the focus), "cmdCopyAddress" (copies the address, the message stays) and
// "cmdOk" (the default button); Enter, Esc and the close box close it. It deletes itself when
// closed. The texts and the address are shown as plain text.
QDialog* showAddressMessage(QWidget* owner, const QString& objectName,
                            const AddressMessageTexts& texts, const QString& address);

} // namespace nlw::ui
