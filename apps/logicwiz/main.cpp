// logicwiz: with a sub-command, one of the administrators' tools; without one, the demo host.
// The program itself links QtCore and the parts of the core its window-less commands use; what
// needs more is in its modules (ProgramModules.h).
#include "Command.h"
#include "CommandLine.h"
#include "QtMessages.h"

#include "host/LibraryFolder.h"
#include "host/components/ResourceProgIds.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace logicwiz {

static int printUsage(FILE* to)
{
    QTextStream out(to);
    out << "usage: logicwiz [COMMAND] [ARGS...]\n";
    out << "  (no command)  open the demo host with the statement wizard\n";
    for (const auto& [name, info] : commands())
        out << wrappedHelp(QStringLiteral("  ") + info.usage, 6) << "\n";
    out << "  help COMMAND  the options of one command (also: logicwiz COMMAND --help)\n";
    out << "  --version     the versions of logicwiz and of the wizard's library\n\n";
    out << wrappedHelp(exitStatusHelp()) << "\n";
    return to == stdout ? ExitDone : ExitUsage;
}

static int printVersion()
{
    QTextStream(stdout) << "logicwiz " << NLW_TOOL_VERSION << "\n"
                        << "libNorvoLogicFuncWiz " << nlw::libraryVersion() << " (data in "
                        << nlw::dataFolder() << ")\n";
    return ExitDone;
}

} // namespace logicwiz

int main(int argc, char** argv)
{
    using namespace logicwiz;
    installQtMessageFilter();
    programArguments() = ProgramArguments{&argc, argv};
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    const QString name = args.isEmpty() ? QStringLiteral("host") : args.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        (name == QLatin1String("help") && args.size() == 1))
        return printUsage(stdout);
    if (name == QLatin1String("--version"))
        return printVersion();

    QStringList commandArgs = args.mid(1);
    auto it = commands().find(name);
    // Options without a command belong to the demo host.
    if (it == commands().end() && name.startsWith(QLatin1String("--"))) {
        it = commands().find(QStringLiteral("host"));
        commandArgs = args;
    }
    if (name == QLatin1String("help")) {
        // help COMMAND is COMMAND --help.
        it = args.size() == 2 ? commands().find(args.at(1)) : commands().end();
        if (it == commands().end()) {
            fprintf(stderr, "logicwiz: help: no command '%s'\n",
                    qPrintable(args.mid(1).join(u' ')));
            return printUsage(stderr);
        }
        commandArgs = {QStringLiteral("--help")};
    } else if (it == commands().end()) {
        fprintf(stderr, "logicwiz: unknown command '%s'\n", qPrintable(name));
        return printUsage(stderr);
    }
    if (it->second.ownApplication)
        return it->second.run(commandArgs);
    // The tools show no window: a core application is all they need, and starts in a
    // fraction of a GUI one's time.
    QCoreApplication app(argc, argv);
    return it->second.run(commandArgs);
}
