#pragma once
// The commands that need Qt Widgets, the network or the office (the demo host and --calc,
// query, write with the calc engine) live in a module of their own, lib/logicwiz/
// logicwiz-full.so beside the library's folder, so that the other commands start without
// loading those libraries. logicwiz loads the module when one of those commands runs.
#include "Command.h"

#include <QString>
#include <QStringList>

#include <map>

namespace logicwiz {

// Runs COMMAND with ARGS (the arguments after its name) in the module. A module that is
// missing or cannot be loaded is named on stderr, with the reason, and gives ExitFailed.
int runInFullProgram(const QString& command, const QStringList& args);

// Where logicwiz looks for the module.
QString fullProgramModule();

// The commands whose work is in the module, registered there with LOGICWIZ_FULL_COMMAND.
struct FullCommand {
    CommandFn run;
    bool ownApplication = false; // as in CommandInfo
};
std::map<QString, FullCommand>& fullCommands();

struct FullCommandRegistrar {
    FullCommandRegistrar(const QString& name, CommandFn run, bool ownApplication)
    {
        fullCommands()[name] = FullCommand{std::move(run), ownApplication};
    }
};

// The module's one export, looked up by this name: runs a command in the module. argc and argv
// are the process's; libraryFolder is the folder the program found the catalogue in.
using FullProgramEntry = int (*)(int* argc, char** argv, const char* libraryFolder,
                                 const char* command, int argCount, const char* const* args);
inline constexpr char FullProgramEntryName[] = "logicwiz_full_run_v1";

} // namespace logicwiz

#define LOGICWIZ_FULL_COMMAND(name, fn, ownApplication)                                            \
    static const ::logicwiz::FullCommandRegistrar LOGICWIZ_CONCAT(logicwizFullCommand_, __LINE__)( \
        QStringLiteral(name), fn, ownApplication)
