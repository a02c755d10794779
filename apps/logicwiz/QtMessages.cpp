/*
 * Filters Qt's messages for the whole process once the handler is installed. While a
 * DisplayOpenGuard is active, ordinary messages are held back and a fatal one is taken as a
 * failure to open the display; opened() or the destructor ends that phase and prints what was
 * held.
 */
#include "QtMessages.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace logicwiz {

namespace {

QtMessageHandler previousHandler = nullptr;
bool guarding = false;
QStringList heldBack;

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Tested before the guard, so this message is dropped and not held back either.
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (guarding && type == QtFatalMsg) {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr,
                     "logicwiz: the demo host cannot open a window on the display '%s': the "
                     "display is gone or refuses the connection. Start the X server, run "
                     "logicwiz under xvfb-run -a, or set QT_QPA_PLATFORM=offscreen.\n",
                     display.constData());
        std::fflush(stderr);
        // Qt aborts the process when a fatal message's handler returns, so leaving here gives exit
        // status 2 in place of a crash. The messages held back are not printed.
        std::_Exit(2);
    }
    if (guarding) {
        heldBack << message;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void installQtMessageFilter()
{
    previousHandler = qInstallMessageHandler(filter);
}

DisplayOpenGuard::DisplayOpenGuard()
{
    guarding = true;
}

DisplayOpenGuard::~DisplayOpenGuard()
{
    opened();
}

void DisplayOpenGuard::opened()
{
    // Makes a second call harmless, as when the destructor runs after opened().
    if (!guarding)
        return;
    guarding = false;
    // Printed directly and in order of arrival, without going through the filter or the previous
    // handler again.
    for (const QString& line : std::as_const(heldBack))
        std::fprintf(stderr, "%s\n", qPrintable(line));
    heldBack.clear();
}

} // namespace logicwiz
