#pragma once
// logicwiz as the office extension starts it for a command of Calc's menu: attached to the
// office through the extension's private pipe, it runs the command on the document it came
// from, takes later commands from its control socket (a command while the wizard is open brings
// the wizard to the front), and ends when its last window closes, when the office goes, or when
// the control socket closes. Each document a command came from has a DocumentSession and a
// wizard of its own, which ends when the office closes that document (notifyClosing), not when
// a close is only asked for. The control window of `logicwiz --calc` stays hidden.
#include "calc/CalcHostWindow.h"
#include "calc/DocumentSession.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class QSocketNotifier;
class QWidget;

namespace logicwiz::calc {

class CalcExtensionSession final : public QObject {
    Q_OBJECT
public:
    explicit CalcExtensionSession(host::HostOptions options);
    ~CalcExtensionSession() override;

    // Attaches to the office and finds the document; on failure the reason is in startError().
    bool startUp();
    QString startError() const { return window_.startError(); }

    // Runs the command on the document (a RuntimeUID; empty: the current one). Statement
    // wizard brings the document's own open wizard to the front, or opens one for it beside
    // other documents' wizards. While a wizard is open, Compose for another module says why it
    // cannot run now, and any other command brings the open windows to the front.
    void run(const QString& command, const QString& document);
    // Starts ending the session once no window of the wizard is open.
    void watchIdle();

    // The windows of the wizard that are open now (the hidden control window is not one).
    QList<QWidget*> wizardWindows() const;
    // "commands=N fronted=M": the commands run and those that brought the wizard forward.
    QString counts() const;

signals:
    void finished();

protected:
    // Every window of the wizard that shows without an owner gets Calc's window as its owner.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The session of the document the last command came from, made on its first command.
    DocumentSession* serveDocument();
    // The shown windows of the document's wizard.
    QList<QWidget*> windowsOf(const DocumentSession& document) const;
    // The document whose wizard the window belongs to; nullptr for another window.
    DocumentSession* documentOf(const QWidget& window) const;
    // The office closes a document for real: the document's wizard ends with it.
    void documentClosing(DocumentSession* document, const QString& title);
    // Gives a window its document's Calc window as its owner (the last command's document for
    // a window of no document's wizard).
    void own(QWidget& window);
    // Adds the document's name to a wizard window's title.
    void nameDocument(QWidget& window, DocumentSession& document) const;
    void bringForward(const QList<QWidget*>& windows);
    void readControl();
    void checkIdle();
    void finish();

    host::HostOptions options_;
    CalcHostWindow window_;
    std::vector<std::unique_ptr<DocumentSession>> documents_;
    DocumentSession* serving_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray received_;
    QTimer idle_;
    int busy_ = 0;
    int commands_ = 0;
    int fronted_ = 0;
    bool finished_ = false;
};

// Runs logicwiz for the office extension until the session finishes; the exit code.
int runCalcExtension(const host::HostOptions& options);

} // namespace logicwiz::calc
