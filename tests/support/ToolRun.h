#pragma once
// Runs a program of this build (the logicwiz tool, the admin server) as a child process of a
// test, bounded in time, and keeps its exit status and what it printed.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace nlw::testing {

struct ToolRun {
    // -1 when the tool crashed or was killed for running too long.
    int exitCode = -1;
    QString out;
    QString err;
};

// This process's environment changed by changes: "NAME=VALUE" sets a variable, a bare "NAME"
// removes it.
QProcessEnvironment environmentWith(const QStringList& changes);

// The executable at path with args and input on its standard input, in this process's
// environment changed by environment (as environmentWith).
ToolRun runExecutable(const QString& path, const QStringList& args,
                      const QStringList& environment = {}, int timeoutMs = 30000,
                      const QByteArray& input = QByteArray());

// bin/<program> of this build, run as runExecutable runs it.
ToolRun runProgram(const QString& program, const QStringList& args,
                   const QStringList& environment = {}, int timeoutMs = 30000,
                   const QByteArray& input = QByteArray());

// bin/logicwiz of this build with args, and input on its standard input.
ToolRun runLogicwiz(const QStringList& args, int timeoutMs = 30000,
                    const QByteArray& input = QByteArray());

// bin/logicwiz of this build with args, its standard input opened from inputFile (a pipe's
// path from ChunkedWriter, a FIFO, a file).
ToolRun runLogicwizReading(const QStringList& args, const QString& inputFile,
                           int timeoutMs = 30000);

// bin/logicwiz of this build with args, as runLogicwiz runs it, and the peak resident memory
// in KiB of it and every process below it that was waited for (the office, its guardian):
// getrusage's figure from wait4.
ToolRun runLogicwizMeasured(const QStringList& args, long& peakKiB, int timeoutMs = 30000);

} // namespace nlw::testing
