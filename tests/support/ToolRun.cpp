#include "ToolRun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace nlw::testing {

ToolRun runProgram(const QString& program, const QStringList& args, const QStringList& environment,
                   int timeoutMs, const QByteArray& input)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& change : environment) {
        const qsizetype equals = change.indexOf(u'=');
        if (equals < 0)
            env.remove(change);
        else
            env.insert(change.left(equals), change.mid(equals + 1));
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program.startsWith(u'/') ? program
                                           : QStringLiteral(NLW_BINARY_DIR "/bin/") + program,
                  args);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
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

ToolRun runLogicwiz(const QStringList& args, int timeoutMs, const QByteArray& input)
{
    return runProgram(QStringLiteral("logicwiz"), args, {}, timeoutMs, input);
}

} // namespace nlw::testing
