#include "ToolRun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace nlw::testing {

ToolRun runLogicwiz(const QStringList& args, int timeoutMs, const QByteArray& input)
{
    QProcess process;
    // Without a runtime folder Qt warns on stderr.
    static QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(NLW_BINARY_DIR "/bin/logicwiz"), args);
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

} // namespace nlw::testing
