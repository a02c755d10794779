/*
 * Decides whether the calling thread may show Qt widgets, and creates a QApplication when the
 * process has none. requireDialogThread is the check to make before a dialog opens, and it throws
 * a message naming the member called. onDialogThread only asks and never creates anything. Once
 * the application object exists, its thread is the only one both accept.
 */
#include "entry/DialogThread.h"

#include "host/AutomationError.h"

#include <QApplication>
#include <QThread>

#include <sys/syscall.h>
#include <unistd.h>

namespace nlw {

namespace {

bool isMainThread()
{
    // On Linux the main thread's id equals the process id; every other thread has a different one.
    return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
}

QString named(const char* member, const char* text)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(member), QString::fromUtf8(text));
}

void makeOwnApplication(const char* member)
{
    if (!isMainThread())
        throw AutomationError(named(member, "the process has no Qt application object, and one "
                                            "can only be made on its main thread; call the "
                                            "wizard from the main thread."));
    // Checked beforehand because Qt aborts the whole process when it can reach no display. A
    // platform named in QT_QPA_PLATFORM, such as offscreen, is enough without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        throw AutomationError(named(member, "there is no display to show the wizard on (neither "
                                            "DISPLAY nor WAYLAND_DISPLAY is set)."));
    // Lives as long as the process: the host may call again at any time, and an application
    // object must not go while its widgets exist.
    static int argc = 1;
    // QApplication keeps references to argc and argv, so they must be static to outlive this call.
    static char name[] = "NorvoLogicFuncWiz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

} // namespace

bool onDialogThread()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

void requireDialogThread(const char* member)
{
    QCoreApplication* core = QCoreApplication::instance();
    if (!core) {
        makeOwnApplication(member);
        return;
    }
    if (!qobject_cast<QApplication*>(core))
        throw AutomationError(named(member, "the host's Qt application object has no widgets "
                                            "(it is no QApplication), so the wizard's dialogs "
                                            "cannot be shown."));
    if (QThread::currentThread() != core->thread())
        throw AutomationError(named(member, "called from a thread other than the host's "
                                            "user-interface thread; the wizard's dialogs run "
                                            "only on the thread of the application object."));
}

} // namespace nlw
