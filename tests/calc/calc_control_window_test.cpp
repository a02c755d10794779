// `logicwiz --calc` as a user starts it, a process of its own on a real X server with a window
// manager: it starts a desktop office of its own, whose Calc window opens after the control
// window, and the control window then comes to the front: the active window, stacked above
// Calc's, as the window manager reports it, and owned by Calc's window so that it stays there. What
// it says of the office fits in it, the status text wrapped to its full height and the server's
// name whole. Ctrl+Q ends it and its office.
//
// Needs an office with a desktop part and an X display; ctest runs it on Xvfb with openbox.
#include "CalcTestSupport.h"
#include "ExtensionTestSupport.h"
#include "XClients.h"

#ifdef NLW_OXT_FILE

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace nlw::calc::test {
namespace {

using nlw::test::XClients;

// "ok W H NEEDED-W NEEDED-H" of the driver's size request.
struct Fit {
    QSize size;
    QSize needed;
    bool fits() const { return size.width() >= needed.width() && size.height() >= needed.height(); }
};

Fit fitOf(const QString& answer)
{
    const QStringList words = answer.split(QLatin1Char(' '));
    if (words.size() != 5 || words[0] != QLatin1String("ok"))
        return {};
    return {{words[1].toInt(), words[2].toInt()}, {words[3].toInt(), words[4].toInt()}};
}

TEST(CalcControlWindow, ComesToTheFrontOverItsCalcWindowWithItsTextWhole)
{
    XClients x;
    if (!officeHasDesktopPart())
        GTEST_SKIP() << "the office has no desktop part (libreoffice-calc-nogui)";
    if (!x.connected())
        GTEST_SKIP() << "no X display; ctest runs this on Xvfb (tests/support/x-display)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DriverServer driver(dir.filePath(QStringLiteral("driver")));
    ASSERT_TRUE(driver.listening());

    QProcess logicwiz;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOGICWIZ_TEST_DRIVER"),
                       dir.filePath(QStringLiteral("driver")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    logicwiz.setProcessEnvironment(environment);
    logicwiz.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    logicwiz.start(QStringLiteral(NLW_BINARY_DIR "/bin/logicwiz"),
                   {QStringLiteral("--calc"), QStringLiteral("--settings"),
                    dir.filePath(QStringLiteral("settings.ini"))});
    ASSERT_TRUE(logicwiz.waitForStarted(10000));
    const auto stop = qScopeGuard([&] {
        if (logicwiz.state() != QProcess::NotRunning) {
            logicwiz.kill();
            logicwiz.waitForFinished(10000);
        }
    });
    const pid_t program = driver.nextWizard();
    ASSERT_EQ(program, static_cast<pid_t>(logicwiz.processId()));
    const QString id = driver.request(QStringLiteral("window CalcHostWindow"));
    ASSERT_TRUE(id.startsWith(QLatin1String("ok "))) << id.toStdString();
    const auto control = static_cast<xcb_window_t>(id.mid(3).toUInt());

    // The office's Calc window, the newest client that is not logicwiz's, once it is shown;
    // then the control window is the active one and above it.
    xcb_window_t calc = 0;
    const auto calcWindow = [&] {
        for (xcb_window_t w : x.stacking())
            if (x.processOf(w) != program && x.title(w).contains(QLatin1String("LibreOffice")))
                calc = w;
        return calc;
    };
    ASSERT_TRUE(waitFor([&] { return calcWindow() != 0; }, 90000))
        << "no Calc window; status: " << driver.request(QStringLiteral("status")).toStdString();
    ASSERT_TRUE(waitFor(
        [&] {
            return driver.request(QStringLiteral("status")).contains(QLatin1String("Untitled"));
        },
        30000))
        << driver.request(QStringLiteral("status")).toStdString();
    EXPECT_TRUE(waitFor(
        [&] {
            calcWindow();
            return x.activeWindow() == control && x.stackingIndex(control) > x.stackingIndex(calc);
        },
        10000))
        << "active 0x" << std::hex << x.activeWindow() << ", control window 0x" << control << " at "
        << std::dec << x.stackingIndex(control) << ", Calc 0x" << std::hex << calc << " at "
        << std::dec << x.stackingIndex(calc);

    // Its texts fit: the wrapped status at its full height, the server's name at its width.
    const Fit status = fitOf(driver.request(QStringLiteral("size CalcHostWindow calcStatus")));
    EXPECT_TRUE(status.fits())
        << "status " << status.size.width() << "x" << status.size.height() << " needs "
        << status.needed.width() << "x" << status.needed.height() << ": "
        << driver.request(QStringLiteral("text CalcHostWindow calcStatus")).toStdString();
    const Fit server = fitOf(driver.request(QStringLiteral("size CalcHostWindow serverLabel")));
    EXPECT_TRUE(server.fits()) << "server label " << server.size.width() << " wide, needs "
                               << server.needed.width();
    // On the screen as laid out: the window manager's idea of the window holds the label.
    const QRect shown = x.geometryOnRoot(control);
    EXPECT_GE(shown.width(), status.size.width()) << "the window is cut narrower than its text";

    // It belongs to Calc's window: a click into Calc leaves it above.
    EXPECT_EQ(x.transientFor(control), calc);
    x.activate(calc);
    EXPECT_TRUE(waitFor([&] { return x.activeWindow() == calc; }, 5000));
    EXPECT_GT(x.stackingIndex(control), x.stackingIndex(calc));
    x.activate(control);

    // Ctrl+Q in the control window ends logicwiz, and the office it started with it.
    ASSERT_EQ(driver.request(QStringLiteral("active CalcHostWindow")), QStringLiteral("ok"));
    ASSERT_EQ(std::system("xdotool key --clearmodifiers ctrl+q"), 0);
    ASSERT_TRUE(logicwiz.waitForFinished(30000)) << "Ctrl+Q did not end logicwiz";
    EXPECT_EQ(logicwiz.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(logicwiz.exitCode(), 0);
    EXPECT_TRUE(waitFor(
        [&] {
            const auto clients = x.stacking();
            return std::none_of(clients.begin(), clients.end(),
                                [&](xcb_window_t w) { return w == calc; });
        },
        20000))
        << "the office's window stayed";
}

} // namespace
} // namespace nlw::calc::test

#endif // NLW_OXT_FILE
