/*
 * Builds a modal-style form for a text and a layout, and lets a callback do the actual writing.
 * The constructor fills the fields from the caller's last values and routes the Write button to
 * write(), which passes the current text and layout code to the callback. An empty answer closes
 * the dialog as accepted; a message is shown and leaves the form as it was.
 */
#include "demohost/WriteTextDialog.h"

#include "demohost/HostTexts.h"

#include "ui/MessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace logicwiz::host {

WriteTextDialog::WriteTextDialog(const QString& text, const QString& mode, Writer writer,
                                 QWidget* parent)
    : QDialog(parent), writer_(std::move(writer))
{
    setObjectName(QStringLiteral("WriteTextDialog"));
    setWindowTitle(ht("Write text"));

    text_ = new QPlainTextEdit(text, this);
    text_->setObjectName(QStringLiteral("writeText"));
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setTabChangesFocus(true);
    text_->setMinimumSize(420, 120);
    // The text offered again is selected, so that typing replaces it.
    text_->selectAll();
    // Each entry carries its layout code as item data; mode() returns that code, so labels can be
    // translated or reordered freely.
    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("writeMode"));
    mode_->addItem(ht("One cell"), QStringLiteral("0"));
    mode_->addItem(ht("Spaced block (pieces split at \"/\")"), QStringLiteral("1"));
    mode_->addItem(ht("Lines inserted as rows"), QStringLiteral("2"));
    mode_->addItem(ht("Lines from the active cell"), QStringLiteral("3"));
    // findData gives -1 for a mode that is not listed, and max turns that into index 0, the
    // one-cell layout.
    mode_->setCurrentIndex(std::max(0, mode_->findData(mode)));

    auto* form = new QFormLayout;
    form->addRow(ht("Text:"), text_);
    form->addRow(ht("Layout:"), mode_);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(ht("&Write"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("write"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(ht("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Goes to write() rather than accept(), since the dialog may close only once the writer has
    // succeeded.
    connect(buttons, &QDialogButtonBox::accepted, this, &WriteTextDialog::write);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString WriteTextDialog::text() const
{
    return text_->toPlainText();
}

QString WriteTextDialog::mode() const
{
    return mode_->currentData().toString();
}

void WriteTextDialog::write()
{
    // Without a writer the failure text stays empty, which counts as success and closes the
    // dialog.
    const QString failure = writer_ ? writer_(text(), mode()) : QString();
    if (failure.isEmpty()) {
        accept();
        return;
    }
    nlw::ui::MessageBox box(QMessageBox::Warning, ht("Write text"),
                            ht("The text could not be written."), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("writeTextFailed"));
    box.setInformativeText(failure + QStringLiteral("\n\n") +
                           ht("Your text is kept; correct the cause and write it again."));
    box.exec();
}

} // namespace logicwiz::host
