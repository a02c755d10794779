#pragma once
// The demo host: a spreadsheet window over the in-memory workbooks that drives the statement
// wizard as the host add-in does (connection facts, then EditFuncWiz, EditFuncforModule or
// SaveFuncWiz), and owns the wizard's dialogs. Built by `logicwiz` and by the tests.
#include "demohost/ConnectionSettings.h"
#include "demohost/EmbeddedServer.h"
#include "demohost/HostOptions.h"
#include "demohost/WizardActions.h"
#include "demohost/WizardDriver.h"
#include "host/memory/MemoryApplication.h"

#include <QMainWindow>
#include <QTimer>

#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSettings;
class QTableView;

namespace logicwiz::host {

class SheetGrid;
class SheetModel;

class DemoHostWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit DemoHostWindow(HostOptions options = {}, QWidget* parent = nullptr);
    ~DemoHostWindow() override;

    // Opens the command line's workbook, or a new one; then the window is ready to use.
    void startUp();

    const std::shared_ptr<nlw::host::MemoryApplication>& application() const { return app_; }
    // The facts the next wizard run gets; starts the built-in server when it is wanted.
    ConnectionFacts connectionFacts() { return actions_->connectionFacts(); }
    const ConnectionSettings& connectionSettings() const { return actions_->connectionSettings(); }
    void setConnectionSettings(const ConnectionSettings& settings)
    {
        actions_->setConnectionSettings(settings);
    }
    const EmbeddedServer& embeddedServer() const { return actions_->embeddedServer(); }
    QStringList recentFiles() const { return recent_; }

    // File operations behind the menu (the menu adds the file dialogs). Failures are shown in
    // a message box; the result says whether it worked.
    bool openFile(const QString& path);
    bool saveActiveAs(const QString& path);
    void newWorkbook();
    // Asks to save unsaved changes, then closes through the application, which raises
    // WorkbookBeforeClose first. False when the user kept it open.
    bool closeActiveWorkbook();
    bool hasUnsavedChanges(const std::shared_ptr<nlw::host::MemoryWorkbook>& book) const;

    // The wizard actions behind the menu.
    void openStatementWizard() { actions_->openStatementWizard(); }
    void composeForModule() { actions_->composeForModule(); }
    void writeText() { actions_->writeText(); }
    void editSettings() { actions_->editSettings(); }

    // Brings the grid, the sheet tabs and the active cell up to date with the application;
    // runs after every change the application announces, and on a short timer.
    void syncFromApplication();

    QTableView* grid() const;
    SheetModel* sheetModel() const;

signals:
    // The window closed after its workbooks did; the application may quit.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void rebuildRecentMenu();
    void rebuildWindowMenu();
    void syncTitleAndActions();
    void rememberRecent(const QString& path);
    void markSaved(const std::shared_ptr<nlw::host::MemoryWorkbook>& book);
    bool closeWorkbook(const std::shared_ptr<nlw::host::MemoryWorkbook>& book);
    void showFailure(const QString& objectName, const QString& what, const QString& why);

    HostOptions options_;
    std::unique_ptr<QSettings> qsettings_;
    std::shared_ptr<nlw::host::MemoryApplication> app_;
    WizardActions* actions_ = nullptr;
    std::map<const nlw::host::MemoryWorkbook*, quint64> savedRevision_;
    QStringList recent_;
    int nextBookNumber_ = 1;

    SheetGrid* sheet_ = nullptr;
    // Above the grid while the active workbook holds what this host cannot keep.
    QLabel* lossBar_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QTimer poll_;
    QTimer soon_;
    bool closing_ = false;
};

} // namespace logicwiz::host
