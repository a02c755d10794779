// logicwiz: with a sub-command, one of the administrators' tools; without one, the demo host.
#include "Command.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace logicwiz {

std::map<QString, CommandInfo>& commands()
{
    static std::map<QString, CommandInfo> table;
    return table;
}

static int printUsage(FILE* to)
{
    QTextStream out(to);
    out << "usage: logicwiz [COMMAND] [ARGS...]\n";
    out << "  (no command)  open the demo host with the statement wizard\n";
    for (const auto& [name, info] : commands())
        out << "  " << info.usage << "\n";
    return to == stdout ? 0 : 1;
}

// The demo host needs a screen. Without one, Qt would abort with a platform-plugin error that
// says nothing about what to do.
static bool hostHasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

static int noDisplay()
{
    fprintf(stderr, "logicwiz: the demo host needs a display: set DISPLAY, run it under xvfb-run, "
                    "or set QT_QPA_PLATFORM=offscreen\n");
    return 2;
}

} // namespace logicwiz

int main(int argc, char** argv)
{
    using namespace logicwiz;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    const QString name = args.isEmpty() ? QStringLiteral("host") : args.first();
    if (name == QLatin1String("help") || name == QLatin1String("--help")) {
        // "help COMMAND" is that command's own help.
        if (args.size() > 1 && commands().count(args[1]) && args[1] != QLatin1String("host")) {
            QCoreApplication app(argc, argv);
            return commands()[args[1]].run(QStringList{QStringLiteral("--help")});
        }
        return printUsage(stdout);
    }

    auto it = commands().find(name);
    if (it == commands().end()) {
        if (args.isEmpty() || name.startsWith(QLatin1String("--"))) {
            // Options without a command belong to the demo host.
            it = commands().find(QStringLiteral("host"));
            if (it != commands().end()) {
                if (!hostHasDisplay())
                    return noDisplay();
                QApplication app(argc, argv);
                return it->second.run(args);
            }
        }
        fprintf(stderr, "logicwiz: unknown command '%s'\n", qPrintable(name));
        return printUsage(stderr);
    }
    // Command-line tools run headless, but the library's dialogs and browser views expect a
    // GUI application object; the offscreen platform gives one without a display.
    if (name == QLatin1String("host") && !hostHasDisplay())
        return noDisplay();
    if (name != QLatin1String("host") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return it->second.run(args.mid(1));
}
