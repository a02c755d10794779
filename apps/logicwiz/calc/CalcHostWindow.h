#pragma once
// The control window of `logicwiz --calc`: it starts LibreOffice Calc (or attaches to an office
// the user runs) with a file or a new spreadsheet, and drives the statement wizard against the
// Calc document as the demo host does against its in-memory workbook.
#include "demohost/ConnectionSettings.h"
#include "demohost/EmbeddedServer.h"
#include "demohost/HostOptions.h"
#include "demohost/WizardActions.h"
#include "demohost/WizardDriver.h"
#include "host/calc/CalcOffice.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QSettings;

namespace logicwiz::calc {

class CalcHostWindow final : public QMainWindow {
    Q_OBJECT
public:
    // The office the window starts when no connection is named: a desktop office by default;
    // tests hand in headless options.
    static nlw::calc::CalcOffice::Options desktopOffice();

    explicit CalcHostWindow(host::HostOptions options,
                            nlw::calc::CalcOffice::Options office = desktopOffice(),
                            QWidget* parent = nullptr);
    ~CalcHostWindow() override;

    // Starts or attaches to the office and opens the file (or a new spreadsheet). On failure
    // the reason is in startError() and the window is of no use.
    bool startUp();
    QString startError() const { return startError_; }

    const std::shared_ptr<nlw::calc::CalcOffice>& office() const { return office_; }
    // The document opened at start (it may have closed since); serving the office's menu, the
    // document the last command came from.
    const std::shared_ptr<nlw::calc::CalcWorkbook>& startDocument() const { return document_; }
    // The facts the next wizard run gets; starts the built-in server when it is wanted.
    host::ConnectionFacts connectionFacts() { return actions_->connectionFacts(); }
    // What the window shows about the office and the document.
    QString statusText() const;

    // Makes the open spreadsheet with that RuntimeUID the one the wizard works on (empty: keep
    // the current one); a failure is shown in a message box.
    bool useDocument(const QString& id);
    // Serving the office's menu: the actions work on this workbook of the document the command
    // came from (one of the document's own host application).
    void serve(std::shared_ptr<nlw::calc::CalcWorkbook> book) { document_ = std::move(book); }

    // Serving the office's menu: makes the window transient for Calc's frame window, so that
    // it stays above it (on xcb; nothing happens for a headless office).
    void ownByCalc(QWidget& window);

    // The actions behind the menu; failures are shown in a message box.
    void openStatementWizard() { actions_->openStatementWizard(); }
    void composeForModule() { actions_->composeForModule(); }
    void writeText() { actions_->writeText(); }
    void editSettings() { actions_->editSettings(); }
    void newSpreadsheet();
    // A message box of that objectName saying what failed and why.
    void showFailure(const QString& objectName, const QString& what, const QString& why);

signals:
    // The window closed or the office went away; the application may quit.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void watchOffice();
    void officeGone();
    void documentClosing(const std::shared_ptr<nlw::host::Workbook>& book);
    void setStatus(const QString& text);
    // The Calc document the wizard works on: the office's current spreadsheet.
    std::shared_ptr<nlw::host::Workbook> activeBook(const QString& objectName);
    bool confirmEndingOffice();
    std::shared_ptr<nlw::host::Workbook> workingBook();
    QWidget* dialogParent();

    host::HostOptions options_;
    nlw::calc::CalcOffice::Options officeOptions_;
    std::unique_ptr<QSettings> qsettings_;
    host::WizardActions* actions_ = nullptr;
    std::shared_ptr<nlw::calc::CalcOffice> office_;
    std::shared_ptr<nlw::calc::CalcWorkbook> document_;
    // The host keeps only weak references to its documents: these are the ones we made, held
    // while they are open so that the host still knows them as its current spreadsheet.
    std::vector<std::shared_ptr<nlw::calc::CalcWorkbook>> documents_;
    nlw::host::Subscription closing_;
    bool attached_ = false;
    bool ended_ = false;
    QString startError_;

    QLabel* status_ = nullptr;
    QList<QAction*> officeActions_;
    QTimer watch_;
};

// Runs `logicwiz --calc`: the control window until it finishes; the process's exit code.
int runCalcHost(const host::HostOptions& options);
// Says on stderr, and in a message box on a desktop, that the office could not be used.
void reportStartFailure(QWidget* parent, const QString& error);

} // namespace logicwiz::calc
