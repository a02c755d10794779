/*
 * Runs the control window through which logicwiz works with a LibreOffice Calc office, one it
 * starts itself or one it attaches to over a local connection. Construction only builds the
 * window, with the office actions disabled; startUp has to succeed before they are enabled,
 * document closings are listened for and a timer polls the office. The callbacks given to the
 * actions look the workbook up afresh at each call, so a change of document_ reaches them without
 * rewiring. The window ends because it is closed or because the office vanishes, and ended_,
 * shared by both paths, keeps finished to a single emission.
 */
#include "calc/CalcHostWindow.h"

#include "calc/CalcExtensionSession.h"
#include "calc/RemoteDriver.h"
#include "calc/TransientOwner.h"

#include "demohost/HostActions.h"
#include "demohost/HostTexts.h"
#include "host/calc/CalcApplication.h"
#include "host/calc/CalcWorkbook.h"

#include "ui/MessageBox.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QTextStream>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace logicwiz::calc {

using host::ht;

namespace {

// The office is polled, so its loss is noticed up to about half a second late.
constexpr int WatchMilliseconds = 500;
const char* const ConnectKey = "calc/connect";

// The titles of the office's documents with unsaved changes.
QStringList modifiedDocuments(nlw::calc::CalcOffice& office)
{
    namespace css = com::sun::star;
    using css::uno::Reference;
    using css::uno::UNO_QUERY;
    // The whole walk runs inside one link call. The caller takes an AutomationError from here to
    // mean that the office is gone.
    const auto& link = office.link();
    return link->call(QStringLiteral("Listing the office's documents"), [&] {
        QStringList titles;
        // UNO_QUERY yields an empty reference, not an exception, when an interface is missing,
        // hence the is() tests here and below.
        auto access = Reference<css::container::XEnumerationAccess>(
            link->desktop()->getComponents(), UNO_QUERY);
        if (!access.is())
            return titles;
        auto documents = access->createEnumeration();
        while (documents.is() && documents->hasMoreElements()) {
            // The desktop's components need not all be documents; one that cannot be modified is
            // passed over, like one without changes.
            Reference<css::util::XModifiable> modifiable(documents->nextElement(), UNO_QUERY);
            if (!modifiable.is() || !modifiable->isModified())
                continue;
            Reference<css::frame::XTitle> title(modifiable, UNO_QUERY);
            titles << (title.is() ? nlw::calc::toQString(title->getTitle()) : ht("(untitled)"));
        }
        return titles;
    });
}

} // namespace

// A visible office: confirmEndingOffice asks about unsaved changes only when headless is false.
nlw::calc::CalcOffice::Options CalcHostWindow::desktopOffice()
{
    nlw::calc::CalcOffice::Options options;
    options.headless = false;
    return options;
}

// Does not touch the office, so the window can be shown before the slow start. Both arguments are
// moved from in the initializer list; the body has to use options_ and officeOptions_.
CalcHostWindow::CalcHostWindow(host::HostOptions options, nlw::calc::CalcOffice::Options office,
                               QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), officeOptions_(std::move(office))
{
    setObjectName(QStringLiteral("CalcHostWindow"));
    setWindowTitle(ht("Statement wizard for LibreOffice Calc"));
    // Opened before the actions are made, because they are handed the settings object itself.
    qsettings_ = host::openHostSettings(options_);
    // The two lookups fail differently: wizardBook shows the failure itself and returns null,
    // while writeTarget throws and leaves the telling to its caller.
    actions_ = new host::WizardActions(
        *this, options_, *qsettings_,
        {.wizardBook = [this] { return activeBook(QStringLiteral("wizardFailed")); },
         .writeTarget = [this]() -> std::pair<std::shared_ptr<nlw::host::Workbook>,
                                              std::shared_ptr<nlw::host::Worksheet>> {
             auto book = workingBook();
             if (!book)
                 throw nlw::AutomationError(ht("No spreadsheet is open in LibreOffice Calc."));
             // The cast gives null for an active sheet that is not a worksheet, which would
             // otherwise be passed on as a target to write into.
             auto sheet = std::dynamic_pointer_cast<nlw::host::Worksheet>(book->activeSheet());
             if (!sheet)
                 throw nlw::AutomationError(ht("The active sheet is not a worksheet."));
             return {book, sheet};
         },
         .changed = {},
         .dialogParent = [this] { return dialogParent(); },
         .ownDialog = [this](QWidget& dialog) { ownByCalc(dialog); }});

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    status_ = new QLabel(central);
    status_->setObjectName(QStringLiteral("calcStatus"));
    status_->setWordWrap(true);
    status_->setMinimumWidth(380);
    layout->addWidget(status_);
    layout->addStretch();
    setCentralWidget(central);
    buildMenus();
    setStatus(ht("LibreOffice Calc is starting…"));

    watch_.setInterval(WatchMilliseconds);
    connect(&watch_, &QTimer::timeout, this, &CalcHostWindow::watchOffice);
}

CalcHostWindow::~CalcHostWindow()
{
    // Polling and the close subscription both call back into this window, so they end before the
    // office is shut down; a document that closes during the shutdown is then no longer reported
    // here.
    watch_.stop();
    closing_.reset();
    if (office_)
        office_->shutdown(); // an attached office is only disconnected
}

void CalcHostWindow::buildMenus()
{
    auto makeAction = [this](const char* text, const char* name, QKeySequence keys, auto slot) {
        return host::makeHostAction(this, text, name, keys, slot);
    };
    auto* fresh = makeAction("&New spreadsheet", "actionNewSpreadsheet", QKeySequence::New,
                             [this] { newSpreadsheet(); });
    // The actions that need an office. They are switched as a group: off here, on at the end of a
    // successful startUp, off again in officeGone. Exit is left out so that it works at any time.
    officeActions_ = {actions_->statementWizardAction(), actions_->composeForModuleAction(),
                      actions_->writeTextAction(), fresh};

    QMenu* file = menuBar()->addMenu(ht("&File"));
    file->setObjectName(QStringLiteral("menuFile"));
    file->addAction(fresh);
    file->addSeparator();
    file->addAction(makeAction("E&xit", "actionExit", QKeySequence::Quit, [this] { close(); }));
    actions_->addWizardMenu();
    actions_->addWizardToolBar();
    for (QAction* action : officeActions_)
        action->setEnabled(false);
}

// On failure the reason is kept in startError_ for the caller to report, the office actions stay
// disabled, and neither the close subscription nor the polling begins.
bool CalcHostWindow::startUp()
{
    // A connection given in the options wins over the saved one; with neither, an office is
    // started.
    QString connection = options_.calcConnect;
    if (connection.isEmpty())
        connection = qsettings_->value(QString::fromLatin1(ConnectKey)).toString();
    try {
        if (!connection.isEmpty() && !host::isLocalCalcConnection(connection))
            throw nlw::AutomationError(
                QStringLiteral("the office connection '%1' is neither \"pipe,name=NAME\" nor "
                               "\"socket,host=127.0.0.1,port=PORT\"")
                    .arg(connection));
        // Remembered beyond the start: it chooses the wording of later messages, and an attached
        // office is never asked about unsaved documents on closing.
        attached_ = !connection.isEmpty();
        office_ = attached_ ? nlw::calc::CalcOffice::attach(connection, officeOptions_)
                            : nlw::calc::CalcOffice::start(officeOptions_);
        // For the extension the document must already be open: the one named by its id, or the
        // active one if no id came. On the desktop a file is opened, or a new document made when
        // none is named. The cast gives null if no Calc workbook is active, which the test below
        // turns into a failure.
        if (options_.servesExtension())
            document_ = options_.calcDocument.isEmpty()
                            ? std::dynamic_pointer_cast<nlw::calc::CalcWorkbook>(
                                  office_->application()->activeWorkbook())
                            : office_->findDocument(options_.calcDocument);
        else
            document_ = options_.calcFile.isEmpty() ? office_->newDocument()
                                                    : office_->openDocument(options_.calcFile);
        if (!document_)
            throw nlw::AutomationError(ht("no spreadsheet is open in the office"));
        if (options_.servesExtension())
            office_->application()->serveOnly(document_);
        documents_.push_back(document_);
    } catch (const nlw::AutomationError& e) {
        // An office that cannot show a window (headless, or without its desktop part) is
        // refused by the office host before it is asked for a visible document.
        startError_ = e.message();
        setStatus(ht("LibreOffice Calc could not be used: %1").arg(startError_));
        return false;
    }
    // The handler leaves the event's bool untouched; it only takes note of the closing.
    closing_ = office_->application()->workbookEvents().subscribeBeforeClose(
        [this](const std::shared_ptr<nlw::host::Workbook>& book, bool&) { documentClosing(book); });
    actions_->startServerIfWanted();
    for (QAction* action : officeActions_)
        action->setEnabled(true);
    const QString where =
        attached_ ? ht("LibreOffice Calc at %1").arg(connection) : ht("LibreOffice Calc");
    setStatus(ht("Working with “%1” in %2.").arg(document_->name(), where));
    // On the desktop the control window stays above the Calc window it serves.
    try {
        // Having no main window to sit above is not a failed start, so the error is dropped and
        // the control window simply has no owner.
        setTransientOwner(*this, office_->application()->mainWindow());
    } catch (const nlw::AutomationError&) {
    }
    watch_.start();
    return true;
}

QString CalcHostWindow::statusText() const
{
    return status_->text();
}

// May be called before the window is laid out, so the resizing waits for the event loop. Passing
// this as the timer's context drops the call if the window is destroyed first.
void CalcHostWindow::setStatus(const QString& text)
{
    status_->setText(text);
    // The window grows with a longer text instead of cutting it off, once the layout has
    // given the label its width: wide enough for the status bar's server label, and as high
    // as the wrapped status text needs.
    QTimer::singleShot(0, this, [this] {
        // Only growth is counted, so a short text never shrinks the window. For example, with a
        // width of 400, a size hint of 380 and a status bar that needs 450 but has 400, the result
        // is max(0, -20, 50) = 50.
        const int wider = std::max({0, sizeHint().width() - width(),
                                    statusBar()->sizeHint().width() - statusBar()->width()});
        // The height is asked for at the width the label is about to get, since a wider label
        // wraps into fewer lines. A label 378 wide that gains 50 is measured at 428; if it needs
        // 51 there and has 34, the window grows by 17.
        const int labelWidth = status_->width() + wider;
        const int higher = std::max(0, status_->heightForWidth(labelWidth) - status_->height());
        if (wider > 0 || higher > 0)
            resize(width() + wider, height() + higher);
    });
}

void CalcHostWindow::showFailure(const QString& objectName, const QString& what, const QString& why)
{
    actions_->showFailure(objectName, what, why);
}

std::shared_ptr<nlw::host::Workbook> CalcHostWindow::workingBook()
{
    // The office's menu names the document its command came from.
    if (options_.servesExtension() && document_ && !document_->closed())
        return document_;
    // Reached on the desktop, and for the extension once its document has closed. Null before an
    // office is connected or when no workbook is active.
    return office_ ? office_->application()->activeWorkbook() : nullptr;
}

QWidget* CalcHostWindow::dialogParent()
{
    // Serving the office's menu, this window stays hidden: Calc's window owns the dialogs.
    return options_.servesExtension() ? nullptr : this;
}

void CalcHostWindow::ownByCalc(QWidget& window)
{
    // On the desktop the dialogs have this window as their parent, so Calc's window is not made
    // their owner.
    if (!options_.servesExtension() || !office_)
        return;
    try {
        setTransientOwner(window, office_->application()->mainWindow());
    } catch (const nlw::AutomationError&) {
        // Without the office's window the dialog is simply not owned.
    }
}

// An empty id keeps the current document and succeeds whenever there is an office. If the lookup
// throws, document_ stays as it was, the user is told, and false makes the extension session give
// the command up.
bool CalcHostWindow::useDocument(const QString& id)
{
    if (!office_ || id.isEmpty())
        return office_ != nullptr;
    try {
        document_ = office_->findDocument(id);
        office_->application()->serveOnly(document_);
        return true;
    } catch (const nlw::AutomationError& e) {
        showFailure(QStringLiteral("wizardFailed"), ht("The wizard could not be opened."),
                    e.message());
        return false;
    }
}

// A null result means the user has already been told, so callers need no message of their own. No
// open workbook and an office error share the headline and differ only in the reason.
std::shared_ptr<nlw::host::Workbook> CalcHostWindow::activeBook(const QString& objectName)
{
    QString why;
    try {
        if (auto book = workingBook())
            return book;
        why = ht("Open a spreadsheet in LibreOffice Calc, or choose New spreadsheet.");
    } catch (const nlw::AutomationError& e) {
        why = e.message();
    }
    showFailure(objectName, ht("No spreadsheet is open in LibreOffice Calc."), why);
    return nullptr;
}

void CalcHostWindow::newSpreadsheet()
{
    if (!office_)
        return;
    try {
        auto book = office_->newDocument();
        // document_ is not changed: on the desktop the actions follow the office's active
        // workbook, not this one.
        documents_.push_back(book);
        setStatus(ht("Working with “%1” in LibreOffice Calc.").arg(book->name()));
    } catch (const nlw::AutomationError& e) {
        showFailure(QStringLiteral("newFailed"), ht("No new spreadsheet could be made."),
                    e.message());
    }
}

void CalcHostWindow::documentClosing(const std::shared_ptr<nlw::host::Workbook>& book)
{
    // The wizard's windows close on the same event; this only tells the user.
    std::erase_if(documents_, [](const auto& d) { return d->closed(); });
    setStatus(ht("“%1” was closed in LibreOffice Calc; the wizard's windows closed with it.")
                  .arg(book ? book->name() : QString()));
}

void CalcHostWindow::watchOffice()
{
    if (office_ && !office_->alive())
        officeGone();
}

void CalcHostWindow::officeGone()
{
    // The message box below runs an event loop of its own; ended_ and the stopped timer keep this
    // from being entered again meanwhile.
    if (ended_)
        return;
    ended_ = true;
    watch_.stop();
    // Dropped before the close event is raised below, so that the event reaches the other
    // subscribers but not documentClosing.
    closing_.reset();
    for (QAction* action : officeActions_)
        action->setEnabled(false);
    // No document reports its close any more: the wizard's windows are closed as if it had.
    if (office_) {
        if (auto app = office_->application())
            app->workbookEvents().raiseBeforeClose(document_);
    }
    const QString text = attached_ ? ht("LibreOffice Calc is no longer reachable.")
                                   : ht("LibreOffice Calc is no longer running.");
    setStatus(text + QLatin1Char(' ') + ht("logicwiz ends."));
    QTextStream(stderr) << "logicwiz: " << text << "\n";
    if (options_.servesExtension()) {
        // Started from the office's menu: the office is gone, and the wizard with it.
        close();
        // closeEvent finds ended_ already set and emits nothing, so finished has to be emitted
        // here.
        emit finished();
        return;
    }
    nlw::ui::MessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("officeGone"));
    box.setInformativeText(
        ht("The wizard cannot work without it, so logicwiz ends. Run logicwiz --calc again to "
           "start a new office."));
    box.exec();
    close();
    emit finished();
}

// True means the window may close. Called only while ended_ is false, so an office already known
// to be gone raises no question.
bool CalcHostWindow::confirmEndingOffice()
{
    // An attached office goes on running, and a headless one shows nothing to save.
    if (attached_ || !office_ || !office_->alive() || officeOptions_.headless)
        return true;
    QStringList modified;
    try {
        modified = modifiedDocuments(*office_);
    } catch (const nlw::AutomationError&) {
        return true; // the office is gone: nothing is left to save
    }
    if (modified.isEmpty())
        return true;
    nlw::ui::MessageBox ask(
        QMessageBox::Question, windowTitle(),
        ht("LibreOffice Calc ends with logicwiz, and these documents have unsaved "
           "changes:"),
        QMessageBox::Discard | QMessageBox::Cancel, this);
    ask.setObjectName(QStringLiteral("unsavedCalcDocuments"));
    ask.setInformativeText(modified.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                           ht("Save them in Calc first, or discard the changes."));
    ask.setDefaultButton(QMessageBox::Cancel);
    // Any answer but Discard, such as dismissing the box, keeps the window and the office running.
    return ask.exec() == QMessageBox::Discard;
}

void CalcHostWindow::closeEvent(QCloseEvent* event)
{
    if (!ended_ && !confirmEndingOffice()) {
        event->ignore();
        return;
    }
    // After officeGone this is false: that path emits finished itself, and a second emission is
    // avoided.
    const bool first = !ended_;
    ended_ = true;
    watch_.stop();
    qsettings_->sync();
    event->accept();
    if (first)
        emit finished();
}

int runCalcHost(const host::HostOptions& options)
{
    if (options.servesExtension())
        return runCalcExtension(options);
    QApplication::setApplicationName(QStringLiteral("logicwiz"));
    // The wizard's modeless windows stay open beside Calc; the control window decides.
    QApplication::setQuitOnLastWindowClosed(false);
    CalcHostWindow window(options);
    // Queued, so that quit runs from the event loop after the handler that emitted finished has
    // returned.
    QObject::connect(&window, &CalcHostWindow::finished, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Declared after the window its callback refers to, so it is destroyed first.
    const auto driver = RemoteDriver::fromEnvironment([&window] { return window.statusText(); });
    window.show();
    // startUp holds this thread until the office answers; the events handled here let the window
    // appear with its starting text before that.
    QCoreApplication::processEvents();
    if (!window.startUp()) {
        reportStartFailure(&window, window.startError());
        return 1;
    }
    // Calc's window opened after this one, on top of it: the control window comes forward.
    window.raise();
    window.activateWindow();
    return QApplication::exec();
}

// The box is modal and waits for an answer. On the offscreen and minimal platforms nobody could
// give one and the process would hang, so there the message goes to stderr only. The parent may be
// null, as when the extension session fails to start.
void reportStartFailure(QWidget* parent, const QString& error)
{
    QTextStream(stderr) << "logicwiz: LibreOffice Calc could not be used: " << error << "\n";
    // Started from a desktop menu (or from Calc's), nobody reads stderr.
    if (QGuiApplication::platformName() != QLatin1String("offscreen") &&
        QGuiApplication::platformName() != QLatin1String("minimal"))
        nlw::ui::MessageBox(QMessageBox::Warning, ht("Statement wizard for LibreOffice Calc"),
                            ht("LibreOffice Calc could not be used: %1").arg(error),
                            QMessageBox::Ok, parent)
            .exec();
}

} // namespace logicwiz::calc
