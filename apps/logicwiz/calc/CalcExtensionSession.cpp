#include "calc/CalcExtensionSession.h"

#include "calc/RemoteDriver.h"
#include "calc/TransientOwner.h"
#include "demohost/HostTexts.h"
#include "entry/SessionDirectory.h"
#include "host/calc/CalcApplication.h"
#include "ui/Form.h"
#include "ui/FormRegistry.h"

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTextStream>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace logicwiz::calc {

namespace {

// How often the session looks whether the wizard's windows are all closed.
constexpr int IdleMilliseconds = 300;
// A command line is a command and a document id; anything longer is not from the extension.
constexpr int LineBound = 4096;
// Where a wizard window keeps the caption it had before the document's name was added.
constexpr char CaptionProperty[] = "nlwCaption";
const QString DocumentSeparator = QStringLiteral(" — ");

} // namespace

// Members are built in the order of their declaration, so options_ is copied before the argument
// is moved into window_. Declaring window_ first would leave options_ with an emptied value.
CalcExtensionSession::CalcExtensionSession(host::HostOptions options)
    : options_(options), window_(std::move(options))
{
    idle_.setInterval(IdleMilliseconds);
    connect(&idle_, &QTimer::timeout, this, &CalcExtensionSession::checkIdle);
    connect(&window_, &CalcHostWindow::finished, this, &CalcExtensionSession::finish);
    qApp->installEventFilter(this);
    // A negative descriptor means there is no control socket. Close-on-exec keeps child processes
    // from holding the socket open after this process has closed it, and non-blocking mode is
    // needed because readControl() reads until nothing is left.
    if (options_.calcControl >= 0) {
        ::fcntl(options_.calcControl, F_SETFD, FD_CLOEXEC);
        ::fcntl(options_.calcControl, F_SETFL, ::fcntl(options_.calcControl, F_GETFL) | O_NONBLOCK);
        notifier_ = new QSocketNotifier(options_.calcControl, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &CalcExtensionSession::readControl);
    }
}

CalcExtensionSession::~CalcExtensionSession()
{
    qApp->removeEventFilter(this);
    if (notifier_)
        notifier_->setEnabled(false);
    // finish() closes the descriptor too and sets it to -1, so it is not closed a second time
    // here.
    if (options_.calcControl >= 0)
        ::close(options_.calcControl);
}

bool CalcExtensionSession::startUp()
{
    return window_.startUp();
}

QList<QWidget*> CalcExtensionSession::wizardWindows() const
{
    QList<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Menus, popups and tool tips are top-level widgets as well; the type keeps them from
        // counting as open wizard windows.
        const Qt::WindowType type = w->windowType();
        if (w != &window_ && w->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            open << w;
    }
    return open;
}

QList<QWidget*> CalcExtensionSession::windowsOf(const DocumentSession& document) const
{
    QList<QWidget*> open;
    for (nlw::WizardSession* session : nlw::SessionDirectory::ofThisThread().sessions()) {
        if (!session->serves(document.application().get()))
            continue;
        for (nlw::ui::Form* form : nlw::ui::FormRegistry::of(*session).loadedForms())
            if (form->isVisible() && form->isWindow())
                open << form;
    }
    return open;
}

DocumentSession* CalcExtensionSession::documentOf(const QWidget& window) const
{
    const auto* form = qobject_cast<const nlw::ui::Form*>(&window);
    if (!form)
        return nullptr;
    for (const auto& document : documents_)
        if (form->session().serves(document->application().get()))
            return document.get();
    return nullptr;
}

bool CalcExtensionSession::eventFilter(QObject* watched, QEvent* event)
{
    // Another process's windows fall behind Calc's when the user clicks into Calc; as owned
    // windows they stay above it. The picker takes its owner itself when it loads.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget != &window_ && widget->isWindow() &&
            (type == Qt::Window || type == Qt::Dialog) && widget->windowHandle() &&
            !widget->windowHandle()->transientParent())
            own(*widget);
        // Every window of a document's wizard says which document it serves.
        if (widget != &window_ && widget->isWindow())
            if (DocumentSession* document = documentOf(*widget))
                nameDocument(*widget, *document);
    }
    return QObject::eventFilter(watched, event);
}

DocumentSession* CalcExtensionSession::serveDocument()
{
    const auto& book = window_.startDocument();
    if (!book || !window_.office())
        return serving_ = nullptr;
    DocumentSession* found = nullptr;
    for (const auto& session : documents_) {
        if (session->workbook()->identity() == book->identity())
            found = session.get();
    }
    if (!found) {
        try {
            documents_.push_back(
                std::make_unique<DocumentSession>(window_.office()->link(), *book));
        } catch (const nlw::AutomationError& e) {
            window_.showFailure(QStringLiteral("wizardFailed"),
                                host::ht("The wizard could not be opened."), e.message());
            return serving_ = nullptr;
        }
        found = documents_.back().get();
        connect(found, &DocumentSession::closing, this,
                [this, found](const QString& title) { documentClosing(found, title); });
    }
    // The actions write into the document through its own host application.
    window_.serve(found->workbook());
    return serving_ = found;
}

void CalcExtensionSession::documentClosing(DocumentSession* document, const QString& title)
{
    const auto found = std::find_if(documents_.begin(), documents_.end(),
                                    [document](const auto& d) { return d.get() == document; });
    if (found == documents_.end())
        return;
    // Kept until this report is done: its signal is still being delivered.
    std::unique_ptr<DocumentSession> closing = std::move(*found);
    documents_.erase(found);
    if (serving_ == document)
        serving_ = nullptr;
    // The document's wizard unloads on its host's WorkbookBeforeClose; the wizards of other
    // documents stay. The idle check ends this process once nothing is left.
    document->application()->reportClosing(document->workbook(), title);
    closing.release()->deleteLater();
}

void CalcExtensionSession::own(QWidget& window)
{
    DocumentSession* document = documentOf(window);
    if (!document)
        document = serving_;
    if (document)
        setTransientOwner(window, document->owner());
    else
        window_.ownByCalc(window);
}

void CalcExtensionSession::nameDocument(QWidget& window, DocumentSession& document) const
{
    QString name;
    try {
        name = document.workbook()->name();
    } catch (const nlw::AutomationError&) {
        return; // closing: the window goes with it
    }
    if (name.isEmpty())
        return;
    // The caption the wizard gave the window, without the document's name.
    QString caption = window.property(CaptionProperty).toString();
    const QString shown = window.windowTitle();
    if (caption.isEmpty() || !shown.startsWith(caption + DocumentSeparator))
        caption = shown;
    window.setProperty(CaptionProperty, caption);
    const QString title = caption + DocumentSeparator + name;
    if (shown != title)
        window.setWindowTitle(title);
}

QString CalcExtensionSession::counts() const
{
    return QStringLiteral("commands=%1 fronted=%2").arg(commands_).arg(fronted_);
}

void CalcExtensionSession::bringForward(const QList<QWidget*>& windows)
{
    ++fronted_;
    for (QWidget* w : windows)
        w->raise();
    QWidget* front =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : windows.last();
    front->activateWindow();
}

void CalcExtensionSession::run(const QString& command, const QString& document)
{
    if (finished_)
        return;
    ++commands_;
    const QList<QWidget*> open = wizardWindows();
    if (!open.isEmpty() && command == QLatin1String("ComposeForModule")) {
        // Module mode holds the whole process; an open wizard cannot wait for it: the action
        // says so plainly.
        ++busy_;
        window_.composeForModule();
        --busy_;
        return;
    }
    if (command == QLatin1String("StatementWizard") && !QApplication::activeModalWidget()) {
        // Each document has a wizard of its own: the document's open one comes forward, else
        // one opens for it, whatever other documents' wizards are open.
        ++busy_;
        if (window_.useDocument(document) && serveDocument()) {
            const QList<QWidget*> mine = windowsOf(*serving_);
            if (mine.isEmpty())
                window_.openStatementWizard();
            else
                bringForward(mine);
        }
        --busy_;
        return;
    }
    if (!open.isEmpty()) {
        bringForward(open);
        return;
    }
    ++busy_;
    if (window_.useDocument(document) && serveDocument()) {
        if (command == QLatin1String("ComposeForModule"))
            window_.composeForModule();
        else if (command == QLatin1String("WriteText"))
            window_.writeText();
    }
    --busy_;
}

void CalcExtensionSession::watchIdle()
{
    idle_.start();
}

void CalcExtensionSession::readControl()
{
    if (finished_ || options_.calcControl < 0)
        return;
    char chunk[512];
    // One activation may bring part of a line or several lines. All that is there is collected
    // first, and an unfinished line waits in received_ for the next call.
    for (;;) {
        const ssize_t got = ::read(options_.calcControl, chunk, sizeof chunk);
        if (got > 0) {
            received_.append(chunk, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The office closed its end: it is ending, and the wizard with it.
        finish();
        return;
    }
    for (qsizetype end; (end = received_.indexOf('\n')) >= 0;) {
        const QString line = QString::fromUtf8(received_.left(end));
        received_.remove(0, end + 1);
        // Answered before acting, so the office knows this process took the command.
        ::send(options_.calcControl, "ok\n", 3, MSG_NOSIGNAL);
        // "WriteText 12" gives the command "WriteText" and the document "12"; without a space the
        // document is empty, and useDocument() keeps the current one.
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString document = line.section(QLatin1Char(' '), 1);
        if (!host::isCalcCommand(command)) {
            QTextStream(stderr) << "logicwiz: the office sent an unknown command: " << line << "\n";
            continue;
        }
        // Queued, because a command may run a modal loop and would hold up the lines after it.
        // checkIdle() counts on these calls being posted to this object.
        QMetaObject::invokeMethod(
            this, [this, command, document] { run(command, document); }, Qt::QueuedConnection);
    }
    if (received_.size() > LineBound) {
        QTextStream(stderr) << "logicwiz: the office's control line is too long; ignored\n";
        received_.clear();
    }
}

void CalcExtensionSession::checkIdle()
{
    if (finished_ || busy_ > 0 || QApplication::activeModalWidget() || !wizardWindows().isEmpty())
        return;
    // A command that arrived just now keeps the session.
    const int before = commands_;
    // Reads what the notifier has not delivered yet and runs the queued calls at once. If run()
    // counted a command, commands_ differs from before and the decision is left to a later tick.
    readControl();
    QCoreApplication::sendPostedEvents(this);
    if (!finished_ && commands_ == before && wizardWindows().isEmpty())
        finish();
}

void CalcExtensionSession::finish()
{
    if (finished_)
        return;
    // Set first, so that commands still in the queue return from run() at once and a second reason
    // to end does nothing.
    finished_ = true;
    idle_.stop();
    if (notifier_)
        notifier_->setEnabled(false);
    if (options_.calcControl >= 0) {
        ::close(options_.calcControl); // the office sees its end close and forgets us
        options_.calcControl = -1;
    }
    emit finished();
}

int runCalcExtension(const host::HostOptions& options)
{
    QApplication::setApplicationName(QStringLiteral("logicwiz"));
    QApplication::setQuitOnLastWindowClosed(false);
    CalcExtensionSession session(options);
    QObject::connect(&session, &CalcExtensionSession::finished, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Declared after the session, so it is destroyed before the session its callback refers to.
    const auto driver = RemoteDriver::fromEnvironment([&session] { return session.counts(); });
    if (!session.startUp()) {
        reportStartFailure(nullptr, session.startError());
        return 1;
    }
    // Runs inside exec(). The idle timer starts after the first command has returned, since an
    // earlier tick would find no window open and end the session.
    QMetaObject::invokeMethod(
        &session,
        [&session, options] {
            session.run(options.calcCommand, options.calcDocument);
            session.watchIdle();
        },
        Qt::QueuedConnection);
    return QApplication::exec();
}

} // namespace logicwiz::calc
