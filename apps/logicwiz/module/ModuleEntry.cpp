// A module's entry: logicwiz hands a command over to it here (see ProgramModules.h).
#include "CommandLine.h"
#include "ProgramModules.h"
#include "QtMessages.h"

#include "host/LibraryFolder.h"

#include <QCoreApplication>
#include <QTextStream>

#include <optional>

extern "C" __attribute__((visibility("default"))) int
logicwiz_module_run_v1(int* argc, char** argv, const char* libraryFolder, const char* command,
                       int argCount, const char* const* args)
{
    using namespace logicwiz;
    // The module has a copy of its own of what the program set up: the message filter, the
    // library's folder (from which it finds the data and settings; by itself it would look beside
    // the module) and the arguments.
    installQtMessageFilter();
    nlw::setLibraryFolderOverride(QString::fromUtf8(libraryFolder));
    programArguments() = ProgramArguments{argc, argv};
    QStringList list;
    for (int i = 0; i < argCount; ++i)
        list << QString::fromUtf8(args[i]);

    const QString name = QString::fromUtf8(command);
    CommandFn run;
    bool ownApplication = false;
    if (const auto own = moduleCommands().find(name); own != moduleCommands().end()) {
        run = own->second.run;
        ownApplication = own->second.ownApplication;
    } else if (const auto shared = commands().find(name);
               shared != commands().end() && !shared->second.ownApplication) {
        run = shared->second.run; // write, whose engine is here
    } else {
        QTextStream(stderr) << "logicwiz: the module has no command '" << name << "'\n";
        return ExitFailed;
    }
    std::optional<QCoreApplication> app;
    if (!ownApplication && !QCoreApplication::instance())
        app.emplace(*argc, argv);
    return run(list);
}
