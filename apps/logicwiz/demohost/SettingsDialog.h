#pragma once
// The connection settings dialog: the built-in server or an address, the user id, the
// application set and the application that the wizard sends to the admin server.
#include "demohost/ConnectionSettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace logicwiz::host {

class SettingsDialog final : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(const ConnectionSettings& settings, bool embeddedAvailable,
                   QWidget* parent = nullptr);
    ConnectionSettings settings() const;

private:
    void updateEnabled();

    QCheckBox* embedded_ = nullptr;
    QLineEdit* server_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* appSet_ = nullptr;
    QLineEdit* app_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

} // namespace logicwiz::host
