/*
 * Builds a dialog around one read-only, fixed-width text box with a Copy and a Close button. The
 * text box is the only place the statement is held: Copy and text() both read it back from there.
 * All widgets have the dialog as parent, so Qt deletes them with it.
 */
#include "demohost/ModuleResultDialog.h"

#include "demohost/HostTexts.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace logicwiz::host {

ModuleResultDialog::ModuleResultDialog(const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ModuleResultDialog"));
    setWindowTitle(ht("Composed statement"));

    auto* label = new QLabel(ht("The wizard composed this statement for another module:"), this);
    text_ = new QPlainTextEdit(text, this);
    text_->setObjectName(QStringLiteral("moduleResultText"));
    text_->setReadOnly(true);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setMinimumSize(420, 80);

    auto* buttons = new QDialogButtonBox(this);
    // ActionRole makes the button box emit neither accepted nor rejected, so Copy leaves the
    // dialog open and needs its own clicked connection.
    auto* copy = buttons->addButton(ht("&Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copy"));
    auto* close = buttons->addButton(ht("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(text_->toPlainText()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(text_);
    layout->addWidget(buttons);
}

QString ModuleResultDialog::text() const
{
    // The editor keeps lines as blocks and joins them with "\n" here, so a text passed in with
    // "\r\n" comes back with "\n" alone.
    return text_->toPlainText();
}

} // namespace logicwiz::host
