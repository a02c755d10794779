/*
 * Runs child programs for tests and collects exit code, output and errors in a ToolRun. The plain
 * runners all end in one QProcess helper, which feeds standard input either from bytes or from a
 * file. The measured runner spawns and waits by itself, because it needs the resource usage that
 * wait4 reports. In both ways a child that outlasts its time is killed and leaves the default
 * result, with exit code -1 and no output.
 */
#include "ToolRun.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace nlw::testing {

QProcessEnvironment environmentWith(const QStringList& changes)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& change : changes) {
        // Only the first equals sign splits: "A=b=c" sets A to "b=c", and "A=" sets A to an empty
        // value instead of removing it.
        const qsizetype equals = change.indexOf(u'=');
        if (equals < 0)
            env.remove(change);
        else
            env.insert(change.left(equals), change.mid(equals + 1));
    }
    return env;
}

namespace {

// input: written to the standard input and closed; or inputFile: the standard input itself.
ToolRun run(const QString& path, const QStringList& args, const QStringList& environment,
            int timeoutMs, const QByteArray& input, const QString& inputFile)
{
    QProcess process;
    process.setProcessEnvironment(environmentWith(environment));
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    process.start(path, args);
    if (inputFile.isEmpty()) {
        if (!input.isEmpty())
            process.write(input);
        // Closing the channel gives the child end of file, also when there is no input; a tool
        // that reads to the end would otherwise wait until the timeout.
        process.closeWriteChannel();
    }
    ToolRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // After a crash exitCode() means nothing, so -1 stands in for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

ToolRun runExecutable(const QString& path, const QStringList& args, const QStringList& environment,
                      int timeoutMs, const QByteArray& input)
{
    return run(path, args, environment, timeoutMs, input, QString());
}

ToolRun runProgram(const QString& program, const QStringList& args, const QStringList& environment,
                   int timeoutMs, const QByteArray& input)
{
    return runExecutable(QStringLiteral(NLW_BINARY_DIR "/bin/") + program, args, environment,
                         timeoutMs, input);
}

ToolRun runLogicwiz(const QStringList& args, int timeoutMs, const QByteArray& input)
{
    return runProgram(QStringLiteral("logicwiz"), args, {}, timeoutMs, input);
}

ToolRun runLogicwizReading(const QStringList& args, const QString& inputFile, int timeoutMs)
{
    return run(QStringLiteral(NLW_BINARY_DIR "/bin/logicwiz"), args, {}, timeoutMs, QByteArray(),
               inputFile);
}

ToolRun runLogicwizMeasured(const QStringList& args, long& peakKiB, int timeoutMs)
{
    peakKiB = -1;
    ToolRun result;
    QTemporaryDir dir;
    const std::string program = NLW_BINARY_DIR "/bin/logicwiz";
    std::vector<std::string> strings{program};
    for (const QString& arg : args)
        strings.push_back(arg.toStdString());
    // The pointers are taken only once strings is complete: a later push_back could move the
    // strings and leave earlier pointers dangling.
    std::vector<char*> argv;
    for (auto& string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);
    const std::string out = QFile::encodeName(dir.filePath(QStringLiteral("out"))).toStdString();
    const std::string err = QFile::encodeName(dir.filePath(QStringLiteral("err"))).toStdString();
    // Output goes to files because nobody reads while the loop below waits; with pipes, a child
    // that prints much would block on a full one and never end.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    // Polls every 10 ms, so 30000 allows at most 3000 polls. Only the sleeps are counted, which
    // makes the real limit slightly longer.
    for (int waited = 0; ended == 0 && waited < timeoutMs; waited += 10) {
        ended = ::wait4(child, &status, WNOHANG, &usage);
        if (ended == 0)
            ::usleep(10000);
    }
    if (ended != child) {
        ::kill(child, SIGKILL);
        ::wait4(child, &status, 0, &usage);
        return result;
    }
    // Linux gives this in KiB, and as the largest single process's peak, not a sum over the
    // processes. Every earlier return leaves peakKiB at -1.
    peakKiB = usage.ru_maxrss;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile outFile(dir.filePath(QStringLiteral("out"))),
        errFile(dir.filePath(QStringLiteral("err")));
    if (outFile.open(QIODevice::ReadOnly))
        result.out = QString::fromUtf8(outFile.readAll());
    if (errFile.open(QIODevice::ReadOnly))
        result.err = QString::fromUtf8(errFile.readAll());
    return result;
}

} // namespace nlw::testing
