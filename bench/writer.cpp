// SaveFuncWiz on the in-memory host in modes "1", "2" and "3", with 10 to 10,000 pieces, on a
// sheet that is empty below the active cell or has 100,000 filled rows there. The cost per
// piece (ns_per_piece) should stay within 2x across both the sheet size and the piece count.
#include "entry/clsZuLogicFuncWiz.h"
#include "host/memory/MemoryApplication.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int ActiveRow = 2;

void saveFuncWiz(benchmark::State& state)
{
    const int modeNumber = static_cast<int>(state.range(0));
    const int pieces = static_cast<int>(state.range(1));
    const int rowsBelow = static_cast<int>(state.range(2));
    const QString mode = QString::number(modeNumber);

    auto app = nlw::host::MemoryApplication::create();
    auto sheet = app->newWorkbook()->activeWorksheet();
    for (int r = 1; r <= rowsBelow; ++r)
        sheet->setCellText(ActiveRow + r, 1, QStringLiteral("filled row %1").arg(r));
    const QChar separator = modeNumber == 3 ? QChar(u'\n') : QChar(u'/');
    QString text;
    for (int i = 0; i < pieces; ++i) {
        if (i > 0)
            text += separator;
        text += QStringLiteral("LET x%1 = %1").arg(i);
    }
    const int inserted = modeNumber == 1 ? 2 * pieces + 4 : modeNumber == 2 ? pieces : pieces - 1;

    nlw::clsZuLogicFuncWiz wiz;
    double totalNs = 0;
    for (auto _ : state) {
        sheet->select(ActiveRow, 1);
        QString callerText = text;
        const auto start = std::chrono::steady_clock::now();
        wiz.SaveFuncWiz(callerText, mode, nullptr, sheet);
        const auto stop = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
        totalNs += ns;
        state.SetIterationTime(ns * 1e-9);
        // Back to the starting sheet, outside the measured time.
        sheet->deleteRows(ActiveRow, inserted);
    }
    state.counters["ns_per_piece"] = totalNs / (static_cast<double>(state.iterations()) * pieces);
    state.counters["pieces"] = pieces;
    state.counters["rows_below"] = rowsBelow;
}

BENCHMARK(saveFuncWiz)
    ->ArgNames({"mode", "pieces", "rows_below"})
    ->ArgsProduct({{1, 2, 3}, {10, 100, 1000, 10000}, {0, 100000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
