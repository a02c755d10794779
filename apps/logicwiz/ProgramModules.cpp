/*
 * Lists the host and query commands in logicwiz's table and runs them from a shared library that
 * is loaded on demand. Each listed command forwards its arguments to runInModule(), which loads
 * the module, looks up its entry function and calls it with plain C strings. Failures before that
 * call end in moduleFailure(), which names the module file and returns ExitFailed.
 */
#include "ProgramModules.h"

#include "CommandLine.h"

#include "host/LibraryFolder.h"

#include <QByteArray>
#include <QTextStream>

#include <dlfcn.h>

#include <vector>

namespace logicwiz {

namespace {

// The text in why completes the sentence after "which", so callers pass a phrase starting with a
// verb.
int moduleFailure(ProgramModule module, const QString& command, const QString& why)
{
    QTextStream(stderr) << "logicwiz " << command << ": this command needs logicwiz's module "
                        << modulePath(module) << ", which " << why
                        << ". Reinstall logicwiz, or rebuild it (the target logicwiz builds "
                           "its modules too).\n";
    return ExitFailed;
}

CommandFn forwardTo(const char* command)
{
    // The name is copied into the closure as a QString, so the closure does not depend on the
    // caller's pointer.
    return [name = QString::fromLatin1(command)](const QStringList& args) {
        return runInModule(ProgramModule::Full, name, args);
    };
}

// The full module's commands as logicwiz lists them; their work is in full/.
const CommandRegistrar
    hostCommand(QStringLiteral("host"),
                QStringLiteral("host [--server URL] [--workbook FILE.xlsx] [--settings FILE.ini] "
                               "[--calc [FILE]] [--calc-connect CONNECTION]  "
                               "open the demo host with the statement wizard"),
                forwardTo("host"), true);
const CommandRegistrar queryCommand(
    QStringLiteral("query"),
    QStringLiteral("query --server URL --user U --appset S --app A [--dump-request] FRAGMENT  "
                   "send one admin service request"),
    forwardTo("query"), true);

} // namespace

QString modulePath(ProgramModule module)
{
    return nlw::libraryFolder() + (module == ProgramModule::Xlsx
                                       ? QStringLiteral("/logicwiz/logicwiz-xlsx.so")
                                       : QStringLiteral("/logicwiz/logicwiz-full.so"));
}

std::map<QString, CommandInfo>& moduleCommands()
{
    static std::map<QString, CommandInfo> table;
    return table;
}

int runInModule(ProgramModule module, const QString& command, const QStringList& args)
{
    // dlopen() takes a file name in the local encoding, unlike the UTF-8 strings passed to the
    // entry below. RTLD_NOW makes an unresolved function fail at loading, where it can be
    // reported, and not in the middle of the command.
    const QByteArray file = modulePath(module).toLocal8Bit();
    // Loaded for the rest of the process: the command's objects may outlive its return.
    // RTLD_LOCAL: the module's copy of the core stays its own.
    void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read straight after the failure, because another dl call could replace the message; it
        // may be null, hence the fallback.
        const char* why = dlerror();
        return moduleFailure(module, command,
                             QStringLiteral("cannot be loaded: %1")
                                 .arg(QString::fromLocal8Bit(why ? why : "unknown")));
    }
    const auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, ModuleEntryName));
    if (!entry)
        return moduleFailure(module, command,
                             QStringLiteral("is not a module of this logicwiz (it has no %1)")
                                 .arg(QLatin1String(ModuleEntryName)));
    const QByteArray name = command.toUtf8();
    const QByteArray folder = nlw::libraryFolder().toUtf8();
    // Owns the UTF-8 text that the pointers below lead to, so it has to live until entry()
    // returns.
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(args.size()));
    for (const QString& arg : args)
        bytes.push_back(arg.toUtf8());
    // Filled in a second pass, once bytes is complete. The array has no closing null; the module
    // relies on the count, which is 0 when there are no arguments.
    std::vector<const char*> pointers;
    for (const QByteArray& arg : bytes)
        pointers.push_back(arg.constData());
    const ProgramArguments& program = programArguments();
    // The module's return value becomes the command's exit status unchanged.
    return entry(program.argc, program.argv, folder.constData(), name.constData(),
                 int(pointers.size()), pointers.data());
}

} // namespace logicwiz
