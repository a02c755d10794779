#pragma once
// The wizard actions both host windows offer (the demo host over its in-memory workbooks and
// the Calc front end over an office's documents): the connection facts and the admin server
// they name, the server label, Statement wizard, Compose for another module, Write text and
// Settings, with one way of showing failures and of remembering the settings. The window
// hands over how to reach its active workbook.
#include "demohost/ConnectionSettings.h"
#include "demohost/EmbeddedServer.h"
#include "demohost/HostOptions.h"
#include "demohost/WizardDriver.h"
#include "host/ExcelHost.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QSettings;
class QToolBar;
class QWidget;

namespace logicwiz::host {

// The hosts' remembered settings: the user's, or the command line's INI file. Both windows
// share them, so that the same connection facts serve both.
std::unique_ptr<QSettings> openHostSettings(const HostOptions& options);

// Where the workbook a window works on is found.
struct WorkbookAccess {
    // The workbook for a wizard run; nullptr when there is none (the window has told the user
    // when it should).
    std::function<std::shared_ptr<nlw::host::Workbook>()> wizardBook;
    // The workbook and worksheet a written text goes to. Throws nlw::AutomationError saying
    // why when there is none.
    std::function<
        std::pair<std::shared_ptr<nlw::host::Workbook>, std::shared_ptr<nlw::host::Worksheet>>()>
        writeTarget;
    // Runs after an action may have changed a workbook; may be empty.
    std::function<void()> changed;
    // The parent of the actions' message boxes and dialogs (nullptr: none); empty: the window.
    std::function<QWidget*()> dialogParent;
    // Makes a dialog owned by another program's window before it shows; may be empty.
    std::function<void(QWidget&)> ownDialog;
};

class WizardActions final : public QObject {
    Q_OBJECT
public:
    // Reads the connection settings from settings and puts the server label into the
    // window's status bar. The window owns this object; both outlive every action.
    WizardActions(QMainWindow& window, HostOptions& options, QSettings& settings,
                  WorkbookAccess workbooks);

    // The menu and tool-bar actions, by their objectNames (actionStatementWizard, ...).
    QAction* statementWizardAction() const { return wizard_; }
    QAction* composeForModuleAction() const { return module_; }
    QAction* writeTextAction() const { return write_; }
    QAction* settingsAction() const { return settings_; }
    // The Wizard menu (menuWizard) in the window's menu bar, and its tool bar (wizardToolBar).
    QMenu* addWizardMenu();
    QToolBar* addWizardToolBar();

    // Starts the built-in server at start-up when the settings want it.
    void startServerIfWanted();
    // The facts the next wizard run gets; starts the built-in server when it is wanted.
    ConnectionFacts connectionFacts();
    const ConnectionSettings& connectionSettings() const { return connection_; }
    // Remembers the settings; an explicit choice replaces the command line's server.
    void setConnectionSettings(const ConnectionSettings& settings);
    const EmbeddedServer& embeddedServer() const { return server_; }

    void openStatementWizard();
    void composeForModule();
    void writeText();
    void editSettings();

    // A warning box with the host's text and the reason underneath, placed as the actions'
    // dialogs are.
    void showFailure(const QString& objectName, const QString& what, const QString& why);

private:
    QWidget* dialogParent() const;
    void own(QWidget& dialog) const;
    void updateServerLabel();
    void showStatus(const QString& text, int milliseconds = 0);

    QMainWindow& window_;
    HostOptions& options_;
    QSettings& qsettings_;
    WorkbookAccess workbooks_;
    ConnectionSettings connection_;
    EmbeddedServer server_;
    QString lastWriteText_;
    QString lastWriteMode_ = QStringLiteral("0");

    QLabel* serverLabel_ = nullptr;
    QAction* wizard_ = nullptr;
    QAction* module_ = nullptr;
    QAction* write_ = nullptr;
    QAction* settings_ = nullptr;
};

} // namespace logicwiz::host
