/*
 * Runs the demo host's main window around one in-memory application object: the grid shows its
 * active workbook, and the wizard's actions read from and write to the same object. Workbook
 * actions, the application's change listener and a polling timer lead to syncFromApplication,
 * which brings the grid, title and actions in line with the application's state. Unsaved changes
 * are found by comparing a workbook's content revision with the one recorded when it was last
 * opened, created or saved. A caller constructs the window, shows it and then calls startUp;
 * closing it goes through the open workbooks first and then emits finished.
 */
#include "demohost/DemoHostWindow.h"

#include "ui/Placement.h"
#include "ui/QtTranslations.h"

#include "demohost/HostActions.h"
#include "demohost/HostTexts.h"
#include "demohost/RecentFiles.h"
#include "demohost/SheetGrid.h"
#include "demohost/SheetModel.h"

#include "ui/MessageBox.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

namespace logicwiz::host {

namespace {

constexpr int PollMilliseconds = 250;
constexpr int StatusMilliseconds = 6000;

// Adds the number of sheets to their revisions: three sheets at revisions 2, 0 and 5 give 10, and
// a change that takes the second to 1 gives 11. The sum has no meaning alone; it is compared with
// an earlier one of the same workbook. A sheet that is not a MemoryWorksheet counts only in the
// number.
quint64 contentRevision(const nlw::host::MemoryWorkbook& book)
{
    quint64 sum = book.sheets().size();
    for (const auto& sheet : book.sheets()) {
        if (auto worksheet = std::dynamic_pointer_cast<nlw::host::MemoryWorksheet>(sheet))
            sum += worksheet->revision();
    }
    return sum;
}

// Budget becomes Budget.xlsx and plan.ods becomes plan.ods.xlsx, while Budget.XLSX stays as it is.
QString withXlsxSuffix(const QString& path)
{
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".xlsx");
}

} // namespace

// The order of the steps matters: the settings are opened before the recent files and
// WizardActions use them, actions_ exists before buildMenus asks it for its menu and tool bar, and
// the first sync comes last because it touches the grid, the loss bar and the actions.
DemoHostWindow::DemoHostWindow(HostOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)),
      app_(nlw::host::MemoryApplication::create())
{
    setObjectName(QStringLiteral("DemoHostWindow"));
    // Qt's file dialogs and message buttons in the host's language too.
    nlw::ui::useQtTranslations(hostLanguage());
    qsettings_ = openHostSettings(options_);
    recent_ = loadRecentFiles(*qsettings_);
    // The hooks ask the application each time they are called, so the wizard works with the
    // workbook that is active then, not with one fixed here.
    actions_ = new WizardActions(
        *this, options_, *qsettings_,
        {.wizardBook = [this]() -> std::shared_ptr<nlw::host::Workbook> {
             return app_->activeMemoryWorkbook();
         },
         .writeTarget = [this]() -> std::pair<std::shared_ptr<nlw::host::Workbook>,
                                              std::shared_ptr<nlw::host::Worksheet>> {
             auto sheet = app_->requireActiveWorksheet("SaveFuncWiz");
             return {app_->activeMemoryWorkbook(), sheet};
         },
         .changed = [this] { syncFromApplication(); },
         .dialogParent = {},
         .ownDialog = {}});

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lossBar_ = new QLabel(central);
    lossBar_->setObjectName(QStringLiteral("lossBar"));
    lossBar_->setWordWrap(true);
    lossBar_->setMargin(6);
    // A plain label paints no background of its own, so the Window colour set below would not show
    // without this.
    lossBar_->setAutoFillBackground(true);
    QPalette warning = lossBar_->palette();
    // Background and text colour are set together, since a dark theme's light text would be hard
    // to read on the pale bar.
    warning.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xce));
    warning.setColor(QPalette::WindowText, Qt::black);
    lossBar_->setPalette(warning);
    lossBar_->hide();
    layout->addWidget(lossBar_);
    sheet_ = new SheetGrid(app_, central);
    layout->addWidget(sheet_);
    setCentralWidget(central);
    connect(sheet_, &SheetGrid::sheetChosen, this, &DemoHostWindow::syncTitleAndActions);
    connect(sheet_->model(), &SheetModel::cellEditFailed, this, [this](const QString& why) {
        showFailure(QStringLiteral("cellEditFailed"), ht("The cell could not be changed."), why);
    });
    buildMenus();

    resize(1040, 680);
    // Comes after resize, so a remembered geometry replaces the design size, which holds only when
    // none was stored.
    if (qsettings_->contains(QStringLiteral("window/geometry")))
        restoreGeometry(qsettings_->value(QStringLiteral("window/geometry")).toByteArray());
    // On a small screen, or one scaled up, neither the design size nor a size remembered from
    // a larger screen may reach beyond it.
    nlw::ui::fitOnScreen(this);

    // The wizard's dialogs are owned by the host's main window, which needs its native window.
    winId();
    // windowHandle would still be null without the winId call above, which creates the native
    // window.
    app_->setMainWindow(windowHandle());

    // Changes made through the application (the wizard's pastes) are shown as soon as control
    // is back in the event loop; the timer catches the rest (cells set on a sheet directly).
    soon_.setSingleShot(true);
    // An interval of zero fires once the event loop runs again. Each further change restarts the
    // same timer, so a paste of many cells leads to one sync, not one for each cell.
    soon_.setInterval(0);
    connect(&soon_, &QTimer::timeout, this, &DemoHostWindow::syncFromApplication);
    app_->setChangeListener([this] { soon_.start(); });
    poll_.setInterval(PollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &DemoHostWindow::syncFromApplication);
    poll_.start();
    syncFromApplication();
}

QTableView* DemoHostWindow::grid() const
{
    return sheet_->grid();
}

SheetModel* DemoHostWindow::sheetModel() const
{
    return sheet_->model();
}

DemoHostWindow::~DemoHostWindow()
{
    poll_.stop();
    // The wizard's state may keep the application alive after this window.
    app_->setChangeListener({});
    // The QWindow handed over in the constructor goes away with this widget, so the application
    // must not keep its pointer.
    app_->setMainWindow(nullptr);
}

void DemoHostWindow::buildMenus()
{
    auto makeAction = [this](const char* text, const char* name, QKeySequence keys, auto slot) {
        return makeHostAction(this, text, name, keys, slot);
    };

    QMenu* file = menuBar()->addMenu(ht("&File"));
    file->setObjectName(QStringLiteral("menuFile"));
    file->addAction(makeAction("&New", "actionNew", QKeySequence::New, [this] { newWorkbook(); }));
    file->addAction(makeAction("&Open...", "actionOpen", QKeySequence::Open, [this] {
        // The dialog starts in the folder of the first recent file; with none, the empty start
        // leaves the choice to Qt.
        const QString start = recent_.isEmpty() ? QString() : QFileInfo(recent_.first()).path();
        const QString path = QFileDialog::getOpenFileName(this, ht("Open workbook"), start,
                                                          ht("Workbooks (*.xlsx)"));
        if (!path.isEmpty())
            openFile(path);
    }));
    saveAsAction_ = makeAction("Save &As...", "actionSaveAs", QKeySequence::SaveAs, [this] {
        auto book = app_->activeMemoryWorkbook();
        if (!book)
            return;
        // A workbook that has no file yet is offered under its name, such as Book1.xlsx, and any
        // other under its present path.
        const QString start =
            book->path().isEmpty() ? book->name() + QStringLiteral(".xlsx") : book->path();
        const QString path = QFileDialog::getSaveFileName(this, ht("Save workbook as"), start,
                                                          ht("Workbooks (*.xlsx)"));
        if (!path.isEmpty())
            saveActiveAs(path);
    });
    file->addAction(saveAsAction_);
    recentMenu_ = file->addMenu(ht("&Recent files"));
    recentMenu_->setObjectName(QStringLiteral("menuRecentFiles"));
    // Rebuilt each time the menu opens, so code that changes recent_ need not touch the menu.
    connect(recentMenu_, &QMenu::aboutToShow, this, &DemoHostWindow::rebuildRecentMenu);
    rebuildRecentMenu();
    file->addSeparator();
    closeAction_ = makeAction("&Close workbook", "actionCloseWorkbook", QKeySequence::Close,
                              [this] { closeActiveWorkbook(); });
    file->addAction(closeAction_);
    file->addSeparator();
    file->addAction(makeAction("E&xit", "actionExit", QKeySequence::Quit, [this] { close(); }));

    actions_->addWizardMenu();

    windowMenu_ = menuBar()->addMenu(ht("&Window"));
    windowMenu_->setObjectName(QStringLiteral("menuWindow"));
    connect(windowMenu_, &QMenu::aboutToShow, this, &DemoHostWindow::rebuildWindowMenu);

    actions_->addWizardToolBar();
}

void DemoHostWindow::rebuildRecentMenu()
{
    recentMenu_->clear();
    if (recent_.isEmpty()) {
        recentMenu_->addAction(ht("(none)"))->setEnabled(false);
        return;
    }
    int number = 1;
    for (const QString& path : recent_) {
        // The number is filled in before the file name, so a % in the name is not taken for a
        // placeholder. The first entry reads "&1 Budget.xlsx", with 1 as its access key.
        const QString label =
            QStringLiteral("&%1 %2").arg(number++).arg(QFileInfo(path).fileName());
        // The path is captured by value because openFile replaces recent_ while the slot is still
        // using it.
        QAction* action = recentMenu_->addAction(label, this, [this, path] { openFile(path); });
        action->setToolTip(path);
        action->setStatusTip(path);
    }
    recentMenu_->addSeparator();
    recentMenu_->addAction(ht("Clear list"), this, [this] {
        recent_.clear();
        saveRecentFiles(*qsettings_, recent_);
    });
}

void DemoHostWindow::rebuildWindowMenu()
{
    windowMenu_->clear();
    // The group makes the check marks exclusive, so one workbook at a time is shown as active.
    auto* group = new QActionGroup(windowMenu_);
    const auto active = app_->activeMemoryWorkbook();
    for (const auto& book : app_->workbooks()) {
        QAction* action = windowMenu_->addAction(book->name());
        action->setCheckable(true);
        action->setChecked(book == active);
        group->addAction(action);
        // A weak pointer keeps the menu from holding a closed workbook alive until the next
        // rebuild. The slot also tests isOpen, since another owner may still hold a workbook that
        // has been closed.
        std::weak_ptr<nlw::host::MemoryWorkbook> weak = book;
        connect(action, &QAction::triggered, this, [this, weak] {
            if (auto b = weak.lock(); b && b->isOpen()) {
                app_->activateWorkbook(b);
                syncFromApplication();
            }
        });
    }
    if (app_->workbooks().empty())
        windowMenu_->addAction(ht("(none)"))->setEnabled(false);
}

void DemoHostWindow::startUp()
{
    // Shown now: its frame is known, or nearly.
    nlw::ui::fitOnScreen(this);
    actions_->startServerIfWanted();
    // A file that cannot be opened has already been reported by openFile; the window then starts
    // with a new workbook, as it does when no file was given.
    if (options_.workbook.isEmpty() || !openFile(options_.workbook))
        newWorkbook();
    syncFromApplication();
}

// Opens a workbook, or activates it when one with the same absolute path is open already, so that
// the file is not edited in two copies. False means that opening failed and the user has been
// told.
bool DemoHostWindow::openFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const auto& book : app_->workbooks()) {
        if (!book->path().isEmpty() && QFileInfo(book->path()).absoluteFilePath() == absolute) {
            app_->activateWorkbook(book);
            syncFromApplication();
            return true;
        }
    }
    try {
        auto book = app_->openWorkbook(absolute);
        // Must come before the title is synced: a workbook without a recorded revision counts as
        // changed and would show a star.
        markSaved(book);
    } catch (const nlw::AutomationError& e) {
        showFailure(QStringLiteral("openFailed"), ht("The workbook could not be opened."),
                    e.message());
        return false;
    }
    rememberRecent(absolute);
    statusBar()->showMessage(ht("Opened %1").arg(QDir::toNativeSeparators(absolute)),
                             StatusMilliseconds);
    syncFromApplication();
    return true;
}

// Returns false when there is no workbook, the user declines to lose content, or saving fails;
// closeWorkbook relies on this to keep the workbook open.
bool DemoHostWindow::saveActiveAs(const QString& path)
{
    auto book = app_->activeMemoryWorkbook();
    if (!book)
        return false;
    const QString target = QFileInfo(withXlsxSuffix(path)).absoluteFilePath();
    if (!book->losses().isEmpty()) {
        nlw::ui::MessageBox ask(QMessageBox::Warning, windowTitle(),
                                ht("Saving \"%1\" here keeps its values only.").arg(book->name()),
                                QMessageBox::Cancel, this);
        ask.setObjectName(QStringLiteral("saveLosesContent"));
        ask.setInformativeText(ht("The workbook holds what this host cannot keep: %1. It will "
                                  "not be in the saved file.")
                                   .arg(book->losses().describe()));
        QPushButton* valuesOnly = ask.addButton(ht("Save values only"), QMessageBox::AcceptRole);
        valuesOnly->setObjectName(QStringLiteral("saveValuesOnly"));
        ask.setDefaultButton(QMessageBox::Cancel);
        ask.exec();
        // The button was added with its own text, so it is recognised by its pointer; Cancel and
        // closing the box both end the save here.
        if (ask.clickedButton() != valuesOnly)
            return false;
    }
    try {
        // Losses can be accepted outright at this point: either there are none or the user has
        // just agreed to them.
        book->saveAs(target, nlw::host::MemoryWorkbook::Losses::Accept);
    } catch (const nlw::AutomationError& e) {
        showFailure(QStringLiteral("saveFailed"), ht("The workbook could not be saved."),
                    e.message());
        return false;
    }
    book->setName(QFileInfo(target).fileName());
    // Reached only after a successful save, so a failed one leaves the workbook marked as changed.
    markSaved(book);
    rememberRecent(target);
    statusBar()->showMessage(ht("Saved %1").arg(QDir::toNativeSeparators(target)),
                             StatusMilliseconds);
    syncFromApplication();
    return true;
}

// The new workbook is recorded as saved at once, so closing it untouched asks nothing. The number
// moves on each time and is not given again when a workbook closes.
void DemoHostWindow::newWorkbook()
{
    // Named in the host's language, as a spreadsheet program names a new workbook.
    markSaved(app_->newWorkbook({ht("Sheet1")}, ht("Book%1").arg(nextBookNumber_++)));
    syncFromApplication();
}

// A workbook with no recorded revision, such as one the application got without this window,
// counts as changed, so the user is asked before it closes.
bool DemoHostWindow::hasUnsavedChanges(const std::shared_ptr<nlw::host::MemoryWorkbook>& book) const
{
    auto it = savedRevision_.find(book.get());
    return it == savedRevision_.end() || it->second != contentRevision(*book);
}

void DemoHostWindow::markSaved(const std::shared_ptr<nlw::host::MemoryWorkbook>& book)
{
    savedRevision_[book.get()] = contentRevision(*book);
}

// Having no workbook counts as success, since nothing is left to close.
bool DemoHostWindow::closeActiveWorkbook()
{
    auto book = app_->activeMemoryWorkbook();
    return book ? closeWorkbook(book) : true;
}

// Returns false when the user cancels, a save is abandoned or fails, or the application does not
// close the workbook; closeEvent then keeps the window open.
bool DemoHostWindow::closeWorkbook(const std::shared_ptr<nlw::host::MemoryWorkbook>& book)
{
    if (hasUnsavedChanges(book)) {
        nlw::ui::MessageBox ask(QMessageBox::Question, windowTitle(),
                                ht("Save changes to \"%1\" before closing?").arg(book->name()),
                                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                this);
        ask.setObjectName(QStringLiteral("unsavedChanges"));
        ask.setDefaultButton(QMessageBox::Save);
        const int answer = ask.exec();
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::Save) {
            // saveActiveAs works on the active workbook, so the one being closed has to be made
            // active first.
            app_->activateWorkbook(book);
            // A workbook with a path is saved back to it without a file dialog. If the path is
            // still empty after the dialog, the user cancelled, and the closing stops too.
            QString path = book->path();
            if (path.isEmpty())
                path = QFileDialog::getSaveFileName(this, ht("Save workbook as"),
                                                    book->name() + QStringLiteral(".xlsx"),
                                                    ht("Workbooks (*.xlsx)"));
            if (path.isEmpty() || !saveActiveAs(path))
                return false;
        }
    }
    // The application raises WorkbookBeforeClose first: the wizard's windows close on it.
    const bool closed = app_->closeWorkbook(book);
    // The map is keyed by address, and a later workbook could be created at the same one and be
    // compared with this one's revision if the entry stayed.
    if (closed)
        savedRevision_.erase(book.get());
    syncFromApplication();
    return closed;
}

void DemoHostWindow::closeEvent(QCloseEvent* event)
{
    // A close event after the window has finished is accepted at once, so finished is not emitted
    // a second time.
    if (closing_) {
        event->accept();
        return;
    }
    // Relies on another workbook becoming active when one is closed. If the user cancels at a
    // later one, those closed before it stay closed.
    while (auto book = app_->activeMemoryWorkbook()) {
        if (!closeWorkbook(book)) {
            event->ignore();
            return;
        }
    }
    closing_ = true;
    qsettings_->setValue(QStringLiteral("window/geometry"), saveGeometry());
    qsettings_->sync();
    poll_.stop();
    event->accept();
    // The host command turns off quitting with the last window, so it is this signal that ends its
    // event loop.
    emit finished();
}

void DemoHostWindow::showFailure(const QString& objectName, const QString& what, const QString& why)
{
    actions_->showFailure(objectName, what, why);
}

void DemoHostWindow::rememberRecent(const QString& path)
{
    recent_ = withRecentFile(recent_, path);
    saveRecentFiles(*qsettings_, recent_);
}

// Runs on every poll as well as after workbook actions, so work added here is repeated several
// times a second.
void DemoHostWindow::syncFromApplication()
{
    sheet_->sync();
    syncTitleAndActions();
}

void DemoHostWindow::syncTitleAndActions()
{
    auto book = app_->activeMemoryWorkbook();
    // The three-argument arg fills all places in one pass, so a % in the workbook's name is left
    // alone. A changed workbook gives "Book1* — Demo host".
    const QString title =
        book ? QStringLiteral("%1%2 — %3")
                   .arg(book->name(), hasUnsavedChanges(book) ? QStringLiteral("*") : QString(),
                        ht("Demo host"))
             : ht("Demo host");
    // Compared first so that the polls do not set the same title and caption again and again.
    if (windowTitle() != title) {
        setWindowTitle(title);
        app_->setCaption(title);
    }
    const bool haveBook = book != nullptr;
    const bool losing = haveBook && !book->losses().isEmpty();
    if (losing)
        lossBar_->setText(ht("This workbook holds what the demo host cannot keep: %1. Saving it "
                             "here keeps its values only.")
                              .arg(book->losses().describe()));
    lossBar_->setVisible(losing);
    saveAsAction_->setEnabled(haveBook);
    closeAction_->setEnabled(haveBook);
    actions_->statementWizardAction()->setEnabled(haveBook);
    actions_->writeTextAction()->setEnabled(haveBook);
}

} // namespace logicwiz::host
