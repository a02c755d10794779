#pragma once
// The sub-commands of logicwiz. Each lives in its own file and registers itself with
// LOGICWIZ_COMMAND; main() picks one by its first argument.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace logicwiz {

// Takes the arguments after the sub-command's name; returns the process's exit status.
using CommandFn = std::function<int(const QStringList& args)>;

struct CommandInfo {
    QString usage; // one line, shown by `logicwiz help`
    CommandFn run;
    // The command, or the module it runs in, makes the application object it needs (the demo
    // host's shows windows); the others run inside a core application that main() makes.
    bool ownApplication = false;
};

std::map<QString, CommandInfo>& commands();

struct CommandRegistrar {
    CommandRegistrar(const QString& name, const QString& usage, CommandFn run,
                     bool ownApplication = false)
    {
        commands()[name] = CommandInfo{usage, std::move(run), ownApplication};
    }
};

// The process's argc and argv, for the application object a command makes.
struct ProgramArguments {
    int* argc = nullptr;
    char** argv = nullptr;
};
ProgramArguments& programArguments();

} // namespace logicwiz

#define LOGICWIZ_CONCAT2(a, b) a##b
#define LOGICWIZ_CONCAT(a, b) LOGICWIZ_CONCAT2(a, b)
#define LOGICWIZ_COMMAND(name, usage, fn)                                                          \
    static const ::logicwiz::CommandRegistrar LOGICWIZ_CONCAT(logicwizCommand_, __LINE__)(         \
        QStringLiteral(name), QStringLiteral(usage), fn)
