/*
 * Edits a copy of the connection settings. The constructor fills the fields, each change of the
 * check box or the address runs updateEnabled(), which decides whether OK can be pressed, and the
 * caller reads settings() once the dialog is accepted. Nothing is stored here, so a cancelled
 * dialog leaves the caller's settings as they were.
 */
#include "demohost/SettingsDialog.h"

#include "demohost/HostTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace logicwiz::host {

SettingsDialog::SettingsDialog(const ConnectionSettings& settings, bool embeddedAvailable,
                               QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(ht("Connection settings"));

    embedded_ = new QCheckBox(ht("Use the built-in stand-in admin server"), this);
    embedded_->setObjectName(QStringLiteral("embeddedServer"));
    // When the built-in server is not available the box is both cleared and disabled, so an
    // address is required and settings() returns embeddedServer as false even if it came in as
    // true.
    embedded_->setChecked(settings.embeddedServer && embeddedAvailable);
    embedded_->setEnabled(embeddedAvailable);
    server_ = new QLineEdit(settings.serverUrl, this);
    server_->setObjectName(QStringLiteral("serverUrl"));
    server_->setPlaceholderText(QStringLiteral("https://admin.example.com"));
    server_->setMinimumWidth(320);
    user_ = new QLineEdit(settings.userId, this);
    user_->setObjectName(QStringLiteral("userId"));
    appSet_ = new QLineEdit(settings.appSet, this);
    appSet_->setObjectName(QStringLiteral("appSet"));
    app_ = new QLineEdit(settings.app, this);
    app_->setObjectName(QStringLiteral("app"));

    auto* form = new QFormLayout;
    form->addRow(embedded_);
    form->addRow(ht("Server address:"), server_);
    form->addRow(ht("User id:"), user_);
    form->addRow(ht("Application set:"), appSet_);
    form->addRow(ht("Application:"), app_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(ht("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(embedded_, &QCheckBox::toggled, this, &SettingsDialog::updateEnabled);
    connect(server_, &QLineEdit::textChanged, this, &SettingsDialog::updateEnabled);
    okButton_ = buttons->button(QDialogButtonBox::Ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The fields were filled before the signals were connected, so the first state has to be
    // worked out by hand. okButton_ must be set by now, as updateEnabled() uses it.
    updateEnabled();
}

ConnectionSettings SettingsDialog::settings() const
{
    ConnectionSettings s;
    s.embeddedServer = embedded_->isChecked();
    s.serverUrl = server_->text();
    // The wizard appends its own paths to the address, each starting with "/".
    while (s.serverUrl.endsWith(QLatin1Char('/')))
        s.serverUrl.chop(1);
    s.userId = user_->text();
    s.appSet = appSet_->text();
    s.app = app_->text();
    return s;
}

void SettingsDialog::updateEnabled()
{
    server_->setEnabled(!embedded_->isChecked());
    const QUrl url(server_->text(), QUrl::StrictMode);
    const bool addressOk =
        url.isValid() && !url.host().isEmpty() &&
        (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    // With the built-in server chosen the address is not looked at, so it may even be empty.
    okButton_->setEnabled(embedded_->isChecked() || addressOk);
}

} // namespace logicwiz::host
