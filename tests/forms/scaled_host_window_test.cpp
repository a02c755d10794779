// The demo host started as a person starts it on a screen scaled up (QT_SCALE_FACTOR=2): a child
// process on the X display, its first window read back from the X server with its frame. Runs
// in the xcb pass; the offscreen pass has no server to ask.
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What xdotool prints for the command, or nothing when it fails.
QString xdotool(const QStringList& arguments, int timeoutMs = 5000)
{
    QProcess run;
    run.start(QStringLiteral("xdotool"), arguments);
    if (!run.waitForFinished(timeoutMs) || run.exitCode() != 0) {
        run.kill();
        run.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(run.readAllStandardOutput());
}

// The window's frame on the screen: its client area (xdotool) and the frame the window manager
// put around it (_NET_FRAME_EXTENTS: left, right, top, bottom).
QRect frameOf(const QString& window)
{
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), window});
    const auto at =
        QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(geometry);
    const auto size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
    if (!at.hasMatch() || !size.hasMatch())
        return {};
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    xprop.waitForFinished(5000);
    const auto extents = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
                             .match(QString::fromLocal8Bit(xprop.readAllStandardOutput()));
    const int left = extents.hasMatch() ? extents.captured(1).toInt() : 0;
    const int right = extents.hasMatch() ? extents.captured(2).toInt() : 0;
    const int top = extents.hasMatch() ? extents.captured(3).toInt() : 0;
    const int bottom = extents.hasMatch() ? extents.captured(4).toInt() : 0;
    // xdotool gives the client area's corner.
    return QRect(at.captured(1).toInt() - left, at.captured(2).toInt() - top,
                 size.captured(1).toInt() + left + right, size.captured(2).toInt() + top + bottom);
}

TEST(ScaledHostWindow, TheFirstWindowFitsTheScreenAtScaleFactorTwo)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server of the xcb pass";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps)";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(NLW_BINARY_DIR "/bin/logicwiz"),
               {QStringLiteral("--settings"), dir.filePath(QStringLiteral("host.ini"))});
    ASSERT_TRUE(host.waitForStarted(10000));
    const QString pid = QString::number(host.processId());
    // Its main window, once mapped and framed.
    QString window;
    QRect frame;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--pid"), pid, QStringLiteral("--name"),
                              QStringLiteral("Demo host")})
                         .section(u'\n', 0, 0);
            if (window.isEmpty())
                return false;
            frame = frameOf(window);
            return frame.isValid() && frame.top() >= 0;
        },
        20000));
    host.terminate();
    if (!host.waitForFinished(10000)) {
        host.kill();
        host.waitForFinished(5000);
    }
    ASSERT_FALSE(window.isEmpty());
    // Without the fit the design size, doubled, was 2080 x 1360 on this 1600 x 1200 screen.
    EXPECT_TRUE(screen.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on "
        << screen.width() << "x" << screen.height();
}

} // namespace
