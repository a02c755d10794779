/*
 * Sends clicks and keys to the X display by running xdotool as a child process. realClick and
 * realKeys only build its arguments; the shared helper runs it with a time limit and then lets the
 * event loop turn.
 */
#include "RealInput.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace nlw::test {

namespace {

bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // Bounded: xdotool answers at once unless the display is gone.
    if (!tool.waitForFinished(5000)) {
        tool.kill();
        tool.waitForFinished(1000);
        return false;
    }
    // The server's events reach this program through its event loop.
    QTest::qWait(100);
    // True says that xdotool exited with 0, not that a widget took the input.
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace

bool realInputAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

bool realClick(QWidget* widget, QPoint point)
{
    if (point == QPoint(-1, -1))
        point = widget->rect().center();
    const QPoint global = widget->mapToGlobal(point);
    // --sync holds xdotool until the pointer has moved, so that the click lands at the new place.
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                    QString::number(global.x()), QString::number(global.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool realKeys(const QString& keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

} // namespace nlw::test
