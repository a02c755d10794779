#include "picker/ServiceWait.h"

#include "entry/WizardState.h"
#include "service/QueryAdminService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <memory>
#include <vector>

namespace nlw::picker {

namespace {

thread_local bool requestRunning = false;

class RunningFlag {
public:
    RunningFlag() { requestRunning = true; }
    ~RunningFlag() { requestRunning = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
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

// Input from the window system stays queued while the local loop excludes it, and reaches
// the dialogs after the answer. Input that arrives by any other way (sent or posted to a
// widget) is dropped for the length of the wait.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete) {
            heldDeletions_.emplace_back(watched);
            return true;
        }
        return isUserInput(event);
    }

private:
    std::vector<QPointer<QObject>> heldDeletions_;
};

} // namespace

bool serviceRequestRunning()
{
    return requestRunning;
}

QString queryAdminServiceWaiting(const QString& dataObject, const QString& serviceName,
                                 const QString& queryFragment)
{
    if (requestRunning)
        return QString();
    RunningFlag running;
    // Without dialogs (no application object, or another thread) there is nothing to paint.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const ConnectionFacts facts = wizardState().connectionFacts();
    if (!app || QThread::currentThread() != app->thread())
        return QueryAdminService(dataObject, serviceName, queryFragment, facts);

    BusyCursor cursor;
    WaitGuard guard;
    QString answer;
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { answer = QueryAdminService(dataObject, serviceName, queryFragment, facts); }));
    QEventLoop loop;
    // Queued to this thread: a worker that finishes before the loop runs still ends it.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends when the application quits; the transport's connect and total
    // time-outs bound the worker, and with it this wait.
    worker->wait();
    return answer;
}

} // namespace nlw::picker
