#include "picker/ServiceWait.h"

#include "entry/WizardSession.h"
#include "picker/ServiceWaitWindow.h"
#include "picker/frmPasteLogicFnc.h"
#include "service/QueryAdminService.h"
#include "service/RequestCancel.h"
#include "text/FeedbackTextIds.h"
#include "ui/FormRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <vector>

namespace nlw::picker {

namespace {

// A shorter wait shows no window at all, so that a quick answer does not flash one.
constexpr int WindowAfterMs = 500;

// Set for the length of one request.
class RunningFlag {
public:
    explicit RunningFlag(bool& running) : running_(running) { running_ = true; }
    ~RunningFlag() { running_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& running_;
};

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

bool isUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// Input from the window system stays queued while the local loop excludes it. Once the waiting
// window shows, the loop takes input again, and only the waiting window gets it: input for any
// other window, and input that arrives by any other way (sent or posted to a widget), is
// dropped for the length of the wait.
//
// Closing is not input: a form may unload during the wait (the window's close box, a workbook
// closing). Deletions asked for meanwhile are held until the wait is over, since the handler
// that waits is still running on that form; it checks on its form when the answer is there.
class WaitGuard final : public QObject {
public:
    WaitGuard() { qApp->installEventFilter(this); }
    ~WaitGuard() override
    {
        qApp->removeEventFilter(this);
        for (const QPointer<QObject>& object : heldDeletions_) {
            if (object)
                object->deleteLater();
        }
    }
    WaitGuard(const WaitGuard&) = delete;
    WaitGuard& operator=(const WaitGuard&) = delete;

    // The one window that takes input from now on.
    void letInputReach(QWidget* window) { inputWindow_ = window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete) {
            heldDeletions_.emplace_back(watched);
            return true;
        }
        return isUserInput(event) && !inInputWindow(watched);
    }

private:
    bool inInputWindow(QObject* watched) const
    {
        if (!inputWindow_)
            return false;
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window() == inputWindow_;
        if (auto* window = qobject_cast<QWindow*>(watched))
            return window == inputWindow_->windowHandle();
        return false;
    }

    std::vector<QPointer<QObject>> heldDeletions_;
    QPointer<QWidget> inputWindow_;
};

// Who ended the wait's local loop.
enum class WaitEnd { Running, Answered, WindowDue, Cancelled, Abandoned };

} // namespace

void WaitingServiceClient::beginStep()
{
    if (step_.depth++ == 0)
        step_ = Step{1, false, {}};
}

void WaitingServiceClient::endStep()
{
    if (--step_.depth == 0)
        step_ = Step{};
}

QString serviceFailureWords(const ServiceResult& result, const QString& serverUrl,
                            const TextTable& texts)
{
    using Kind = service::FailureFacts::Kind;
    QString format;
    QString value;
    switch (result.facts.kind) {
    case Kind::None:
        return QString();
    case Kind::Cancelled:
        format = texts.text(texts::WaitCancelled);
        break;
    case Kind::NoAnswer:
        format = texts.text(texts::WaitNoAnswer);
        value = QString::number(result.facts.seconds);
        break;
    case Kind::Unreachable:
        format = texts.text(texts::WaitUnreachable);
        value = serverUrl;
        break;
    case Kind::HttpStatus:
        format = texts.text(texts::WaitServerError);
        value = QString::number(result.facts.httpStatus);
        break;
    case Kind::Other:
        format = texts.text(texts::WaitFailed);
        value = result.failure;
        break;
    }
    // A table without these texts still tells why, in the service's own words.
    if (format.isEmpty())
        return result.failure;
    return value.isEmpty() ? format : format.arg(value);
}

ServiceResult WaitingServiceClient::ended(Outcome outcome)
{
    last_ = outcome;
    if (step_.depth > 0 && !step_.stopped) {
        using Kind = service::FailureFacts::Kind;
        // Asking again in the same step would only wait as long once more.
        const Kind kind = outcome.result.facts.kind;
        if (kind == Kind::Cancelled || kind == Kind::NoAnswer || kind == Kind::Unreachable) {
            step_.stopped = true;
            step_.outcome = std::move(outcome);
        }
    }
    return last_.result;
}

ServiceResult WaitingServiceClient::request(const QString& queryFragment,
                                            const ConnectionFacts& facts)
{
    if (running_)
        return {QString(),
                QStringLiteral("another request of this dialog is still running"),
                {service::FailureFacts::Kind::Other, 0, 0}};
    // The step this request belongs to has given up on the server: nothing is sent.
    if (step_.depth > 0 && step_.stopped) {
        Outcome again = step_.outcome;
        again.result.answer.clear();
        return ended(std::move(again));
    }
    RunningFlag running(running_);
    return wait(queryFragment, facts);
}

ServiceResult WaitingServiceClient::wait(const QString& queryFragment, const ConnectionFacts& facts)
{
    const QString dataObject = QString::fromLatin1(service::UdfDataObject);
    const QString serviceName = QString::fromLatin1(service::UdfServiceName);
    // Without dialogs (no application object, or another thread) there is nothing to paint.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return ended(
            {queryAdminService(dataObject, serviceName, queryFragment, facts), facts.serverUrl});

    // Why the request before failed, if it did: it may well go wrong again, and the user may
    // rather not wait. A cancel of the user's own tells nothing new.
    const QString before =
        last_.result.facts.kind == service::FailureFacts::Kind::Cancelled
            ? QString()
            : serviceFailureWords(last_.result, last_.serverUrl, session_.textTable);
    BusyCursor cursor;
    WaitGuard guard;
    service::RequestCancel cancel;
    // Written by the worker, read here once it is joined: the result comes back as a value.
    ServiceResult result;
    std::unique_ptr<QThread> worker(
        QThread::create([&result, &cancel, dataObject, serviceName, queryFragment, facts] {
            result = queryAdminService(dataObject, serviceName, queryFragment, facts, &cancel);
        }));
    QEventLoop loop;
    WaitEnd end = WaitEnd::Running;
    const auto endWith = [&loop, &end](WaitEnd how) {
        if (end == WaitEnd::Running || end == WaitEnd::WindowDue)
            end = how;
        loop.quit();
    };
    // Queued to this thread: a worker that finishes before the loop runs still ends it.
    QObject::connect(
        worker.get(), &QThread::finished, &loop, [&] { endWith(WaitEnd::Answered); },
        Qt::QueuedConnection);
    QTimer windowDue;
    windowDue.setSingleShot(true);
    QObject::connect(&windowDue, &QTimer::timeout, &loop, [&] {
        if (end == WaitEnd::Running)
            endWith(WaitEnd::WindowDue);
    });
    // Every request serves the picker: once it unloads (a workbook closing, the close boxes),
    // nobody waits for the answer any more.
    if (auto* picker = ui::loadedForm<frmPasteLogicFnc>(session_))
        QObject::connect(picker, &ui::Form::unloaded, &loop, [&] { endWith(WaitEnd::Abandoned); });
    worker->start();
    windowDue.start(WindowAfterMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (end == WaitEnd::WindowDue && !worker->isFinished()) {
        const QPointer<QWidget> activeBefore = QApplication::activeWindow();
        ServiceWaitWindow window(session_, facts.serverUrl, before);
        QObject::connect(&window, &ServiceWaitWindow::cancelled, &loop, [&] {
            cancel.cancel();
            end = WaitEnd::Cancelled;
            loop.quit();
        });
        guard.letInputReach(&window);
        end = WaitEnd::Running;
        // Busy, but something can still be clicked.
        QApplication::changeOverrideCursor(Qt::BusyCursor);
        window.showOverOwner();
        // Input again, for the waiting window alone (the guard and its modality).
        loop.exec();
        window.hide();
        QApplication::changeOverrideCursor(Qt::WaitCursor);
        if (activeBefore && activeBefore->isVisible())
            activeBefore->activateWindow();
    }
    // The loop also ends when the application quits: nobody waits for the answer then.
    if (end == WaitEnd::Running || end == WaitEnd::Abandoned)
        cancel.cancel();
    worker->wait();
    if (end == WaitEnd::Cancelled || end == WaitEnd::Abandoned) {
        // The user's choice stands, even against an answer that came at the same moment.
        return ended({{QString(),
                       end == WaitEnd::Cancelled
                           ? QStringLiteral("cancelled before the admin server answered")
                           : QStringLiteral("the wizard closed before the admin server answered"),
                       {service::FailureFacts::Kind::Cancelled, 0, 0}},
                      facts.serverUrl});
    }
    return ended({result, facts.serverUrl});
}

} // namespace nlw::picker
