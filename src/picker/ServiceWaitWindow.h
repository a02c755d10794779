#pragma once
// The small window that shows while a dialog waits long for the admin server: what it waits
// for, the server's address, why the request before failed (when it did), and Cancel.
#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QWindow;

namespace nlw {
class WizardSession;
}

namespace nlw::picker {

class ServiceWaitWindow final : public QDialog {
    Q_OBJECT
public:
    // In the session's words, over its windows; serverAddress and lastFailure as they are
    // shown; an empty lastFailure shows no line.
    ServiceWaitWindow(WizardSession& session, const QString& serverAddress,
                      const QString& lastFailure);

    // Shows the window in front of the active wizard window (the host's main window when no
    // form is up, the screen when there is neither), centred over it, with the focus on Cancel.
    void showOverOwner();

    QPushButton* cancelButton() const { return cancel_; }

signals:
    // Cancel by click, Esc, Enter, Space or its access key, or the window's close box.
    void cancelled();

protected:
    void reject() override;

private:
    WizardSession& session_;
    QPushButton* cancel_;
};

} // namespace nlw::picker
