// logicwiz [host] [--server URL] [--workbook FILE.xlsx] [--settings FILE.ini]: the demo host, a
// spreadsheet window that drives the statement wizard as the host add-in does.
#include "Command.h"
#include "CommandLine.h"

#include "host/DemoHostWindow.h"
#include "host/HostOptions.h"
#ifdef NLW_HAVE_CALC_HOST
#include "calc/CalcHostWindow.h"
#endif

#include <QApplication>
#include <QTextStream>

namespace {

int runHost(const QStringList& args)
{
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << logicwiz::host::hostHelp() << "\n"
                            << logicwiz::exitStatusHelp() << "\n";
        return logicwiz::ExitDone;
    }
    const logicwiz::host::ParsedHostOptions parsed = logicwiz::host::parseHostOptions(args);
    if (!parsed.error.isEmpty()) {
        QTextStream(stderr) << "logicwiz: " << parsed.error << "\n"
                            << logicwiz::host::hostUsage() << "\n";
        return logicwiz::ExitUsage;
    }
    if (parsed.options.calc) {
#ifdef NLW_HAVE_CALC_HOST
        return logicwiz::calc::runCalcHost(parsed.options);
#else
        QTextStream(stderr) << "logicwiz: logicwiz was built without the LibreOffice Calc host\n";
        return logicwiz::ExitFailed;
#endif
    }
    QApplication::setApplicationName(QStringLiteral("logicwiz"));
    // The wizard's modeless windows stay open beside the sheet; the host decides when to end.
    QApplication::setQuitOnLastWindowClosed(false);
    logicwiz::host::DemoHostWindow window(parsed.options);
    QObject::connect(&window, &logicwiz::host::DemoHostWindow::finished, qApp,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    window.startUp();
    return QApplication::exec();
}

} // namespace

LOGICWIZ_COMMAND("host",
                 "host [--server URL] [--workbook FILE.xlsx] [--settings FILE.ini] "
                 "[--calc [FILE]] [--calc-connect CONNECTION]  "
                 "open the demo host with the statement wizard",
                 runHost);
