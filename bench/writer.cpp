// SaveFuncWiz on the in-memory host in modes "1", "2" and "3", with 10 to 100,000 pieces, on a
// sheet that is empty below the active cell or has 100,000 filled rows there. The cost per
// piece (ns_per_piece) should stay within 2x across both the sheet size and the piece count.
// "OneCallInAFreshProcess" is a single call as a host makes it: a child process per repetition
// that builds the sheet and times its first and only SaveFuncWiz.
#include "entry/clsZuLogicFuncWiz.h"
#include "host/memory/MemoryApplication.h"
#include "host/memory/MemoryWorkbook.h"
#include "host/memory/MemoryWorksheet.h"
#include "library/LibraryStart.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int ActiveRow = 2;

struct Paste {
    std::shared_ptr<nlw::host::MemoryWorksheet> sheet;
    QString text;
    QString mode;
    int inserted = 0;
};

Paste prepare(const std::shared_ptr<nlw::host::MemoryApplication>& app, int modeNumber, int pieces,
              int rowsBelow)
{
    Paste p;
    p.sheet = app->newWorkbook()->activeWorksheet();
    for (int r = 1; r <= rowsBelow; ++r)
        p.sheet->setCellText(ActiveRow + r, 1, QStringLiteral("filled row %1").arg(r));
    const QChar separator = modeNumber == 3 ? QChar(u'\n') : QChar(u'/');
    for (int i = 0; i < pieces; ++i) {
        if (i > 0)
            p.text += separator;
        p.text += QStringLiteral("LET x%1 = %1").arg(i);
    }
    p.mode = QString::number(modeNumber);
    p.inserted = modeNumber == 1 ? 2 * pieces + 4 : modeNumber == 2 ? pieces : pieces - 1;
    return p;
}

double pasteNs(nlw::clsZuLogicFuncWiz& wiz, Paste& p)
{
    p.sheet->select(ActiveRow, 1);
    QString callerText = p.text;
    const auto start = std::chrono::steady_clock::now();
    wiz.SaveFuncWiz(callerText, p.mode, nullptr, p.sheet);
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(stop - start).count();
}

void saveFuncWiz(benchmark::State& state)
{
    const int pieces = static_cast<int>(state.range(1));
    auto app = nlw::host::MemoryApplication::create();
    Paste p =
        prepare(app, static_cast<int>(state.range(0)), pieces, static_cast<int>(state.range(2)));
    nlw::clsZuLogicFuncWiz wiz;
    double totalNs = 0;
    for (auto _ : state) {
        const double ns = pasteNs(wiz, p);
        totalNs += ns;
        state.SetIterationTime(ns * 1e-9);
        // Back to the starting sheet, outside the measured time.
        p.sheet->deleteRows(ActiveRow, p.inserted);
    }
    state.counters["ns_per_piece"] = totalNs / (static_cast<double>(state.iterations()) * pieces);
    state.counters["pieces"] = pieces;
    state.counters["rows_below"] = state.range(2);
}

BENCHMARK(saveFuncWiz)
    ->ArgNames({"mode", "pieces", "rows_below"})
    ->ArgsProduct({{1, 2, 3}, {10, 100, 1000, 10000, 100000}, {0, 100000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

QString selfPath;

void OneCallInAFreshProcess(benchmark::State& state)
{
    const QStringList args{QStringLiteral("--one-call"), QString::number(state.range(0)),
                           QString::number(state.range(1))};
    for (auto _ : state) {
        QProcess child;
        child.start(selfPath, args);
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(child.readAllStandardOutput().trimmed().toDouble() * 1e-9);
    }
}

BENCHMARK(OneCallInAFreshProcess)
    ->ArgNames({"mode", "pieces"})
    ->ArgsProduct({{1, 2, 3}, {100, 100000}})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    nlw::startLibrary();
    if (argc == 4 && std::strcmp(argv[1], "--one-call") == 0) {
        auto app = nlw::host::MemoryApplication::create();
        Paste p = prepare(app, std::atoi(argv[2]), std::atoi(argv[3]), 100000);
        nlw::clsZuLogicFuncWiz wiz;
        std::printf("%.0f\n", pasteNs(wiz, p));
        return 0;
    }
    QCoreApplication application(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
