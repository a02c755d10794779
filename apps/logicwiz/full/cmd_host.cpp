// logicwiz [host] [--server URL] [--workbook FILE.xlsx] [--settings FILE.ini]: the demo host, a
// spreadsheet window that drives the statement wizard as the host add-in does.
#include "CommandLine.h"
#include "ProgramModules.h"
#include "QtMessages.h"

#include "demohost/DemoHostWindow.h"
#include "demohost/HostOptions.h"
#include "library/LibraryStart.h"
#ifdef NLW_HAVE_CALC_HOST
#include "calc/CalcHostWindow.h"
#endif

#include <QApplication>
#include <QTextStream>

#include <cstdio>

namespace {

using namespace logicwiz;

// The demo host needs a screen. Without one, Qt would abort with a platform-plugin error that
// says nothing about what to do.
bool hostHasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int noDisplay()
{
    std::fprintf(stderr, "logicwiz: the demo host needs a display: set DISPLAY, run it under "
                         "xvfb-run, or set QT_QPA_PLATFORM=offscreen\n");
    return ExitFailed;
}

int runHostWindow(const QStringList& args)
{
    const host::ParsedHostOptions parsed = host::parseHostOptions(args);
    if (!parsed.error.isEmpty()) {
        QTextStream(stderr) << "logicwiz: " << parsed.error << "\n" << host::hostUsage() << "\n";
        return ExitUsage;
    }
    if (parsed.options.calc) {
#ifdef NLW_HAVE_CALC_HOST
        return calc::runCalcHost(parsed.options);
#else
        QTextStream(stderr) << "logicwiz: logicwiz was built without the LibreOffice Calc host\n";
        return ExitFailed;
#endif
    }
    QApplication::setApplicationName(QStringLiteral("logicwiz"));
    // The wizard's modeless windows stay open beside the sheet; the host decides when to end.
    QApplication::setQuitOnLastWindowClosed(false);
    host::DemoHostWindow window(parsed.options);
    QObject::connect(&window, &host::DemoHostWindow::finished, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    window.startUp();
    return QApplication::exec();
}

int runHost(const QStringList& args)
{
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << host::hostHelp() << "\n" << wrappedHelp(exitStatusHelp()) << "\n";
        return ExitDone;
    }
    if (!hostHasDisplay())
        return noDisplay();
    // A display that is set but gone ends the process inside QApplication's constructor;
    // the guard says so in words and exits with ExitFailed instead of Qt's abort.
    DisplayOpenGuard guard;
    QApplication app(*programArguments().argc, programArguments().argv);
    guard.opened();
    nlw::startLibrary();
    return runHostWindow(args);
}

} // namespace

LOGICWIZ_MODULE_COMMAND("host", runHost, true);
