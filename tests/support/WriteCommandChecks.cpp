/*
 * Runs the logicwiz command as a separate process and checks the workbooks it leaves by reading
 * them back with openpyxl, so the writer's output is judged by another program. The first check
 * builds one long text and sends it through standard input, then through a FIFO, and ends with a
 * text just over the size bound. The second starts two commands on one workbook before waiting for
 * either. A failed ASSERT only returns from the check, so the calling test carries on after it.
 */
#include "WriteCommandChecks.h"

#include "ChunkedWriter.h"
#include "OtherPrograms.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace nlw::testing {

void expectPipedTextArrivesWhole(const QString& engine, const QString& folder)
{
    constexpr int pieces = 100000;
    QByteArray text;
    for (int i = 1; i <= pieces; ++i)
        text += "P" + QByteArray::number(i) + (i < pieces ? "/" : "\n");
    const QDir dir(folder);
    const QString fifo = dir.filePath(QStringLiteral("text.fifo"));
    // mkfifo fails when the name is taken, so each call needs a folder that has no text.fifo yet.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const auto write = [&](const QString& textFile, const QString& out,
                           const QString& standardInput) {
        return runLogicwizReading({"write", "--engine", engine, "--mode", "2", "--text-file",
                                   textFile, "--cell", "B2", "--out", out},
                                  standardInput, 180000);
    };
    for (const bool throughFifo : {false, true}) {
        SCOPED_TRACE(throughFifo ? "a FIFO" : "standard input");
        const QString out = dir.filePath(throughFifo ? "fifo.xlsx" : "stdin.xlsx");
        std::unique_ptr<ChunkedWriter> writer =
            throughFifo
                ? std::make_unique<ChunkedWriter>(fifo, text, 4096, std::chrono::milliseconds(2))
                : std::make_unique<ChunkedWriter>(text, 4096, std::chrono::milliseconds(2));
        // In the FIFO run standard input is /dev/null, so the text can reach the workbook only
        // through the FIFO.
        const ToolRun run = throughFifo ? write(fifo, out, QStringLiteral("/dev/null"))
                                        : write(QStringLiteral("-"), out, writer->inputPath());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(writer->finished());
        // Mode 2 puts each piece in a row of its own, from B2 down.
        const QString rows = runPython(R"py(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1], read_only=True).active
values = [row[0] for row in ws.iter_rows(min_col=2, max_col=2, values_only=True)]
print(len([v for v in values if v]), values[1], values[-1])
)py",
                                       {out});
        EXPECT_EQ(rows.trimmed().toStdString(),
                  QStringLiteral("%1 P1 P%1").arg(pieces).toStdString());
    }

    // Beyond the bound: refused, whichever way it comes, and nothing is saved.
    const QByteArray tooLarge(16 * 1024 * 1024 + 1, 'x');
    ChunkedWriter writer(tooLarge, 65536, std::chrono::milliseconds(0));
    const QString out = dir.filePath(QStringLiteral("large.xlsx"));
    const ToolRun run = write(QStringLiteral("-"), out, writer.inputPath());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("larger than 16 MiB"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

void expectSimultaneousWritesBothLand(const QString& engine, const QString& folder, int trials)
{
    const QString book = QDir(folder).filePath(QStringLiteral("shared.xlsx"));
    for (int trial = 0; trial < trials; ++trial) {
        // The workbook is made anew for each trial; otherwise texts left by the trial before would
        // hide a lost write.
        runPython("import sys, openpyxl\nwb = openpyxl.Workbook()\nwb.active['A1'] = 'start'\n"
                  "wb.save(sys.argv[1])\n",
                  {book});
        std::vector<std::unique_ptr<QProcess>> writers;
        for (const char* cell : {"B1", "C1"}) {
            auto& writer = writers.emplace_back(std::make_unique<QProcess>());
            // start() does not wait for the command to end, so the second one is launched while
            // the first may still be running.
            writer->start(QStringLiteral(NLW_BINARY_DIR "/bin/logicwiz"),
                          {"write", "--engine", engine, "--mode", "0", "--text",
                           QStringLiteral("text of %1").arg(QLatin1String(cell)), "--cell", cell,
                           "--in", book, "--out", book});
        }
        for (auto& writer : writers) {
            ASSERT_TRUE(writer->waitForFinished(120000));
            EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
        }
        // If one command read the workbook before the other saved it and then saved its own copy,
        // the earlier text would be gone, as in "start | None | text of C1".
        const QString cells = runPython(R"py(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(ws["A1"].value, "|", ws["B1"].value, "|", ws["C1"].value)
)py",
                                        {book});
        EXPECT_EQ(cells.trimmed().toStdString(), "start | text of B1 | text of C1")
            << "trial " << trial;
    }
}

} // namespace nlw::testing
