#pragma once
// Runs the logicwiz tool as a child process of a test, bounded in time, and keeps its exit
// status and what it printed.
#include <QString>
#include <QStringList>

namespace nlw::testing {

struct ToolRun {
    // -1 when the tool crashed or was killed for running too long.
    int exitCode = -1;
    QString out;
    QString err;
};

// bin/logicwiz of this build with args, and input on its standard input. Qt gets a runtime
// folder, so that stderr holds only what the tool itself wrote.
ToolRun runLogicwiz(const QStringList& args, int timeoutMs = 30000,
                    const QByteArray& input = QByteArray());

} // namespace nlw::testing
