// The C host of docs/c-abi.md as a reader gets it: the example taken from the page, compiled
// with the C compiler against the installed header alone, and run as a child process that has
// no Qt of its own. The wizard it opens is used through input at the widgets' positions: given
// inside that process by the test plugin over logicwiz's test hook, and on an X display also by
// a real pointer and keyboard (xdotool) at the positions the hook reports. What the host prints
// and its exit status are checked.
#include "AdminServer.h"

#include "DriverServer.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace nlw::testing {
namespace {

// The page's example: the C block after its marker line.
QString exampleFromPage()
{
    QFile page(QStringLiteral(NLW_SOURCE_DIR "/docs/c-abi.md"));
    if (!page.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QString text = QString::fromUtf8(page.readAll());
    static const QRegularExpression block(
        QStringLiteral("<!-- example: wizard_host\\.c -->\\n```c\\n(.*?)\\n```\\n"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto match = block.match(text);
    return match.hasMatch() ? match.captured(1) + u'\n' : QString();
}

// The library installed as a package, and the example built against it; shared by the cases
// of this process.
struct BuiltHost {
    QTemporaryDir dir;
    QString library;
    QString includeDir;
    QString program;
    QString buildProblem; // empty when it was built
    QStringList needed;   // the program's own shared libraries (DT_NEEDED)
};

BuiltHost& builtHost()
{
    // Removed with its folder when the test program ends.
    static const std::unique_ptr<BuiltHost> built = [] {
        auto b = std::make_unique<BuiltHost>();
        const ToolRun installed = runExecutable(
            QStringLiteral(NLW_SOURCE_DIR "/tests/install/install-prefix.sh"),
            {QStringLiteral(NLW_BINARY_DIR), b->dir.filePath(QStringLiteral("prefix"))});
        const QStringList where = installed.out.split(u'\n', Qt::SkipEmptyParts);
        if (installed.exitCode != 0 || where.size() != 2) {
            b->buildProblem = QStringLiteral("install: ") + installed.err;
            return b;
        }
        b->library = where.at(0);
        b->includeDir = where.at(1);
        const QString source = exampleFromPage();
        if (source.isEmpty()) {
            b->buildProblem = QStringLiteral("no wizard_host.c block in docs/c-abi.md");
            return b;
        }
        const QString file = b->dir.filePath(QStringLiteral("wizard_host.c"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(source.toUtf8()) < 0) {
            b->buildProblem = QStringLiteral("cannot write ") + file;
            return b;
        }
        out.close();
        b->program = b->dir.filePath(QStringLiteral("wizard_host"));
        // The build's own C flags only bring the sanitizers of a sanitizer build: a library
        // built with them needs their runtime in the program.
        QStringList args = QString::fromLatin1(NLW_C_FLAGS).split(u' ', Qt::SkipEmptyParts);
        args << QStringLiteral("-std=c11") << QStringLiteral("-Wall") << QStringLiteral("-Wextra")
             << QStringLiteral("-Werror") << QStringLiteral("-I") << b->includeDir << file
             << QStringLiteral("-ldl") << QStringLiteral("-o") << b->program;
        const ToolRun compiled = runExecutable(QStringLiteral(NLW_C_COMPILER), args);
        if (compiled.exitCode != 0 || !compiled.err.isEmpty()) {
            b->buildProblem = QStringLiteral("the compiler said: ") + compiled.err;
            return b;
        }
        const ToolRun dynamic =
            runExecutable(QStringLiteral("readelf"), {QStringLiteral("-d"), b->program});
        static const QRegularExpression neededLine(
            QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
        for (auto it = neededLine.globalMatch(dynamic.out); it.hasNext();)
            b->needed << it.next().captured(1);
        if (dynamic.exitCode != 0 || b->needed.isEmpty())
            b->buildProblem = QStringLiteral("readelf: ") + dynamic.err;
        return b;
    }();
    return *built;
}

TEST(CHostBuild, TheExampleOnThePageBuildsAgainstTheHeaderAloneAndNeedsNoQt)
{
    const BuiltHost& host = builtHost();
    ASSERT_TRUE(host.buildProblem.isEmpty()) << host.buildProblem.toStdString();
    for (const QString& library : host.needed)
        EXPECT_FALSE(library.startsWith(QLatin1String("libQt"))) << library.toStdString();
    EXPECT_FALSE(host.needed.join(u' ').contains(QLatin1String("NorvoLogicFuncWiz")))
        << "the example loads the library itself";
}

// What a wrong start gives: exit status, and the line on stderr that says why.
struct WrongStart {
    const char* name;
    QStringList args; // "LIB" stands for the installed library
    QStringList environment;
    int exitCode;
    const char* message;
};

const QString Lib = QStringLiteral("LIB");
const QString Server = QStringLiteral("http://127.0.0.1:9");
const QStringList NoDisplay{QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                            QStringLiteral("QT_QPA_PLATFORM")};

TEST(CHostBuild, AWrongStartEndsWithAStatusAndSaysWhy)
{
    const BuiltHost& host = builtHost();
    ASSERT_TRUE(host.buildProblem.isEmpty()) << host.buildProblem.toStdString();
    const WrongStart starts[] = {
        {"no arguments", {}, {}, 1, "usage: wizard_host [--module] LIBRARY SERVER_URL"},
        {"a server but no library", {Server}, {}, 1, "usage:"},
        {"a library path that is not there",
         {QStringLiteral("/nonexistent/libNorvoLogicFuncWiz.so"), Server},
         {},
         2,
         "wizard_host: cannot load the wizard library: /nonexistent/libNorvoLogicFuncWiz.so"},
        {"a library that is not the wizard",
         {QStringLiteral("libz.so.1"), Server},
         {},
         2,
         "wizard_host: libz.so.1 has no function nlw_last_error"},
        {"no display, worksheet mode",
         {Lib, Server},
         NoDisplay,
         2,
         "wizard_host: cannot open the wizard: EditFuncWiz: there is no display"},
        {"no display, module mode",
         {QStringLiteral("--module"), Lib, Server},
         NoDisplay,
         2,
         "wizard_host: cannot open the wizard: EditFuncforModule: there is no display"},
    };
    for (const WrongStart& start : starts) {
        SCOPED_TRACE(start.name);
        QStringList args = start.args;
        args.replaceInStrings(QRegularExpression(QStringLiteral("^LIB$")), host.library);
        const ToolRun run = runExecutable(host.program, args, start.environment, 20000);
        EXPECT_EQ(run.exitCode, start.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(start.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

// A road through the wizard: the host's mode, the user's input, and what the host prints and
// exits with. Input is requests of the test hook, given inside the host's process, or, on an X
// display, real input from outside it through the X server: "point WINDOW CONTROL [ROW|TAB]"
// moves the pointer there and clicks, "keys TEXT" types, "key NAME" presses one key.
struct Road {
    const char* name;
    bool module;
    QStringList input;
    int exitCode;
    const char* out;
};

bool fromOutside(const Road& road)
{
    for (const QString& step : road.input) {
        if (step.startsWith(QLatin1String("point ")) || step.startsWith(QLatin1String("key")))
            return true;
    }
    return false;
}

// xdotool with the arguments; empty when it did what it was asked.
QString xdotool(const QStringList& args)
{
    const ToolRun run = runExecutable(QStringLiteral("xdotool"), args, {}, 10000);
    return run.exitCode == 0
               ? QString()
               : QStringLiteral("xdotool failed (scripts/install-deps installs it): ") + run.err;
}

// Carries out one step of a road; empty when it went through.
QString give(DriverServer& driver, const QString& step)
{
    const QString verb = step.section(u' ', 0, 0);
    const QString rest = step.section(u' ', 1);
    if (verb == QLatin1String("point")) {
        const QString at = driver.request(QStringLiteral("where ") + rest);
        const QStringList xy = at.mid(3).split(u' ');
        if (!at.startsWith(QLatin1String("ok ")) || xy.size() != 2)
            return at;
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), xy.at(0), xy.at(1),
                        QStringLiteral("click"), QStringLiteral("1")});
    }
    if (verb == QLatin1String("keys"))
        return xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), rest});
    if (verb == QLatin1String("key"))
        return xdotool({QStringLiteral("key"), rest});
    const QString answer = driver.request(step);
    return answer == QLatin1String("ok") ? QString() : answer;
}

std::ostream& operator<<(std::ostream& os, const Road& road)
{
    return os << road.name;
}

// The Logic tab, category Focus, FOCUS.KEEP, Next; on its page, once the window manager has
// made it the active window (keys typed before would go to the picker), the value, then Paste.
const QStringList ComposeFocusKeep{
    QStringLiteral("active frmPasteLogicFnc"),
    QStringLiteral("tab frmPasteLogicFnc SSTab1 0"),
    QStringLiteral("select frmPasteLogicFnc funcCategory Focus"),
    QStringLiteral("select frmPasteLogicFnc funcSubCategory FOCUS.KEEP"),
    QStringLiteral("click frmPasteLogicFnc cmdNext"),
    QStringLiteral("active LGF05"),
    QStringLiteral("type LGF05 txtLGF05Val Q1"),
    QStringLiteral("click LGF05 cmdOk"),
};

const QStringList CancelThePicker{
    QStringLiteral("active frmPasteLogicFnc"),
    QStringLiteral("click frmPasteLogicFnc cmdCancelLgl"),
};

// The same road by a mouse and a keyboard on the X display: the page's first input has the
// focus when the page opens, and Enter pastes.
const QStringList ComposeFocusKeepByHand{
    QStringLiteral("active frmPasteLogicFnc"),
    QStringLiteral("point frmPasteLogicFnc SSTab1 0"),
    QStringLiteral("point frmPasteLogicFnc funcCategory Focus"),
    QStringLiteral("selected frmPasteLogicFnc funcCategory Focus"),
    QStringLiteral("point frmPasteLogicFnc funcSubCategory FOCUS.KEEP"),
    // Next is enabled for the statement selected before the click: wait until it has taken.
    QStringLiteral("selected frmPasteLogicFnc funcSubCategory FOCUS.KEEP"),
    QStringLiteral("point frmPasteLogicFnc cmdNext"),
    QStringLiteral("active LGF05"),
    QStringLiteral("keys Q1"),
    QStringLiteral("key Return"),
};

const Road Roads[] = {
    // The page stays open after Paste until the user closes it.
    {"WorksheetMode", false,
     ComposeFocusKeep + QStringList{QStringLiteral("click LGF05 cmdCancel")}, 0,
     "B5: FOCUS.KEEP Q1\n"},
    // Paste on the page ends the modal wizard.
    {"ModuleMode", true, ComposeFocusKeep, 0, "FOCUS.KEEP Q1\n"},
    {"WorksheetModeCancelled", false, CancelThePicker, 3, ""},
    {"ModuleModeCancelled", true, CancelThePicker, 3, ""},
    // Esc on the page closes it, and with it the wizard.
    {"WorksheetModeByMouseAndKeyboard", false,
     ComposeFocusKeepByHand + QStringList{QStringLiteral("key Escape")}, 0, "B5: FOCUS.KEEP Q1\n"},
    {"ModuleModeByMouseAndKeyboard", true, ComposeFocusKeepByHand, 0, "FOCUS.KEEP Q1\n"},
};

class CHostRoads : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(builtHost().buildProblem.isEmpty()) << builtHost().buildProblem.toStdString();
        admin::AdminServerOptions options;
        options.log = nullptr;
        server = std::make_unique<admin::AdminServer>(options);
        // The demo host's server files come with the tools, not with the library.
        server->start(NLW_DATA_DIR "/admin-root");
    }

    QTemporaryDir dir;
    std::unique_ptr<admin::AdminServer> server;
};

TEST_P(CHostRoads, TheWizardOpensInTheHostAndItsResultComesOut)
{
    const Road road = GetParam();
    if (fromOutside(road) && QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "input from outside the process needs an X display (the xcb pass)";
    const QString hook = dir.filePath(QStringLiteral("driver"));
    DriverServer driver(hook);
    ASSERT_TRUE(driver.listening());

    QProcess host;
    host.setProcessEnvironment(environmentWith({
        QStringLiteral("QT_PLUGIN_PATH=" NLW_TEST_PLUGIN_DIR),
        QStringLiteral("QT_QPA_GENERIC_PLUGINS=nlwtestdriver"),
        QStringLiteral("LOGICWIZ_TEST_DRIVER=") + hook,
    }));
    QStringList args;
    if (road.module)
        args << QStringLiteral("--module");
    args << builtHost().library << QString::fromStdString(server->baseUrl());
    host.start(builtHost().program, args);
    ASSERT_TRUE(host.waitForStarted(5000));

    // The wizard's windows live in the host's own process.
    EXPECT_EQ(driver.nextWizard(20000), host.processId()) << host.readAllStandardError().data();
    // On the platform this test runs on (the X server's in the xcb pass).
    EXPECT_EQ(driver.request(QStringLiteral("status")).toStdString(),
              "ok platform=" + QGuiApplication::platformName().toStdString());
    for (const QString& step : road.input)
        ASSERT_EQ(give(driver, step).toStdString(), "") << step.toStdString();
    EXPECT_TRUE(driver.disconnected(15000)) << "the host ends once the wizard is closed";
    if (!host.waitForFinished(15000)) {
        host.kill();
        host.waitForFinished(5000);
        FAIL() << "the host did not end";
    }
    const QString err = QString::fromUtf8(host.readAllStandardError());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(host.exitCode(), road.exitCode) << err.toStdString();
    EXPECT_EQ(host.readAllStandardOutput().toStdString(), road.out);
    if (road.exitCode == 0)
        EXPECT_FALSE(err.contains(QLatin1String("wizard_host:"))) << err.toStdString();
    else
        EXPECT_TRUE(err.contains(QLatin1String("closed without a statement"))) << err.toStdString();

    // The picker's load asked the server with the connection facts the host set.
    bool asked = false;
    for (const auto& request : server->receivedRequests())
        asked = asked || request.path == admin::AdminServer::ServicePath;
    EXPECT_TRUE(asked);
}

INSTANTIATE_TEST_SUITE_P(EachMode, CHostRoads, ::testing::ValuesIn(Roads),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nlw::testing
