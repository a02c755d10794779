#include "ToolRun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace nlw::testing {

QProcessEnvironment environmentWith(const QStringList& changes)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& change : changes) {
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
        process.closeWriteChannel();
    }
    ToolRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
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

} // namespace nlw::testing
