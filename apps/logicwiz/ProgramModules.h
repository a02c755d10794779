#pragma once
// logicwiz itself links QtCore, pugixml and the catalogue and text parts of the core, so that
// its window-less commands start fast. What needs more lives in two modules in logicwiz/ of the
// library's folder (lib/logicwiz/), loaded by the command that needs one:
//   logicwiz-xlsx.so  write with the memory engine (the in-memory workbook's .xlsx files, whose
//                     libraries bring libcrypto, itself about as costly to load as QtCore);
//   logicwiz-full.so  the demo host and --calc, query, write with the calc engine (Qt Widgets,
//                     the network, the office).
#include "Command.h"

#include <QString>
#include <QStringList>

#include <map>

namespace logicwiz {

enum class ProgramModule { Xlsx, Full };

// Runs COMMAND with ARGS (the arguments after its name) in the module. A module that is
// missing or cannot be loaded is named on stderr, with the reason, and gives ExitFailed.
int runInModule(ProgramModule module, const QString& command, const QStringList& args);

// Where logicwiz looks for the module.
QString modulePath(ProgramModule module);

// The commands whose work is in a module, registered there with LOGICWIZ_MODULE_COMMAND.
std::map<QString, CommandInfo>& moduleCommands();

struct ModuleCommandRegistrar {
    ModuleCommandRegistrar(const QString& name, CommandFn run, bool ownApplication)
    {
        moduleCommands()[name] = CommandInfo{QString(), std::move(run), ownApplication};
    }
};

// Each module's one export, looked up by this name: runs a command in the module. argc and
// argv are the process's; libraryFolder is the program's, from which the module finds the data
// and the settings as the program does.
using ModuleEntry = int (*)(int* argc, char** argv, const char* libraryFolder, const char* command,
                            int argCount, const char* const* args);
inline constexpr char ModuleEntryName[] = "logicwiz_module_run_v1";

} // namespace logicwiz

#define LOGICWIZ_MODULE_COMMAND(name, fn, ownApplication)                                          \
    static const ::logicwiz::ModuleCommandRegistrar LOGICWIZ_CONCAT(                               \
        logicwizModuleCommand_, __LINE__)(QStringLiteral(name), fn, ownApplication)
