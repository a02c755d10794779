// A 1,000-line paste of mode "2" (1,000 rows inserted at the active row, one line written into
// each) into a Calc sheet with 10,000 filled rows: step by step through the single host
// operations, as one block, through the whole writer (SaveFuncWiz's planning included), and,
// for scale, one bare insertByIndex(row, 1000) plus one setDataArray. Goal: the block, and the
// whole writer beside it, within 3x of the bare pair, as medians over repetitions. Each run is
// undone before the next.
#include "MedianReporter.h"
#include "entry/WorksheetWriter.h"
#include "host/calc/CalcApplication.h"
#include "host/calc/CalcOffice.h"
#include "host/calc/CalcWorkbook.h"

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;

// Rows and columns here count from 1, as the host does. Inserting at row 5000 pushes the 5,001
// filled rows 5000 to 10000 down by 1,000.
constexpr int kFilledRows = 10000;
constexpr int kLines = 1000;
constexpr int kActiveRow = 5000;
constexpr int kActiveColumn = 1;

// One document shared by all the benchmarks, so a paste has to be undone before the next one
// starts from the same sheet.
struct Fixture {
    std::shared_ptr<nlw::calc::CalcOffice> office;
    std::shared_ptr<nlw::calc::CalcWorkbook> book;
    Reference<css::sheet::XSpreadsheet> sheet;
    nlw::host::PastePlan plan;
    QString text; // the same lines as one mode "2" text for the writer
    Sequence<Sequence<Any>> lines;

    Fixture()
    {
        office = nlw::calc::CalcOffice::start();
        book = office->newDocument();
        Reference<css::frame::XModel> model(book->document(), UNO_QUERY_THROW);
        // The direct UNO calls work on the controller's active sheet, the one the host's
        // application also pastes into.
        sheet =
            Reference<css::sheet::XSpreadsheetView>(model->getCurrentController(), UNO_QUERY_THROW)
                ->getActiveSheet();
        // setDataArray needs data of exactly the range's size: 10,000 rows of two cells for
        // columns 0 to 1 and rows 0 to 9999, counted from 0.
        Sequence<Sequence<Any>> filled(kFilledRows);
        for (int r = 0; r < kFilledRows; ++r) {
            filled.getArray()[r] = Sequence<Any>(2);
            filled.getArray()[r].getArray()[0] <<=
                nlw::calc::toOUString(QStringLiteral("row %1").arg(r + 1));
            filled.getArray()[r].getArray()[1] <<= double(r);
        }
        Reference<css::sheet::XCellRangeData>(
            sheet->getCellRangeByPosition(0, 0, 1, kFilledRows - 1), UNO_QUERY_THROW)
            ->setDataArray(filled);
        // The same 1,000 lines are prepared in three forms: a plan for the host, one text for the
        // writer and a data array for the bare calls. In the plan they land in rows 5000 to 5999.
        plan.insertAt = kActiveRow;
        plan.insertCount = kLines;
        lines = Sequence<Sequence<Any>>(kLines);
        for (int i = 0; i < kLines; ++i) {
            const QString text = QStringLiteral("STATEMENT %1 = value").arg(i + 1);
            plan.writes.push_back({kActiveRow + i, kActiveColumn, text});
            // Newlines go only between lines, so the text has no empty last line that would add a
            // row.
            this->text += (i ? QStringLiteral("\n") : QString()) + text;
            lines.getArray()[i] = Sequence<Any>(1);
            lines.getArray()[i].getArray()[0] <<= nlw::calc::toOUString(text);
        }
        office->application()->selectCell(kActiveRow, kActiveColumn);
    }
    Reference<css::table::XTableRows> rows() const
    {
        return Reference<css::table::XColumnRowRange>(sheet, UNO_QUERY_THROW)->getRows();
    }
    // Takes out the inserted rows, index 4999 onwards counted from 0, which moves the filled rows
    // below back to their places.
    void undo() const { rows()->removeByIndex(kActiveRow - 1, kLines); }
};

// Built on first use, which starts the office; run() asks for it before its loop, so this is not
// timed.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Only the paste is timed. The undo and the reselection come after the clock stops; the cell is
// selected again because the writer is given no position and works from the active one.
template <class Paste> void run(benchmark::State& state, Paste paste)
{
    auto& f = fixture();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        paste(f);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        f.undo();
        f.office->application()->selectCell(kActiveRow, kActiveColumn);
    }
}

// The qualified call bypasses virtual dispatch and runs the base class's applyPaste, where
// BM_Block runs the application's own.
void BM_StepByStep(benchmark::State& state)
{
    run(state,
        [](Fixture& f) { f.office->application()->nlw::host::Application::applyPaste(f.plan); });
}

void BM_Block(benchmark::State& state)
{
    run(state, [](Fixture& f) { f.office->application()->applyPaste(f.plan); });
}

// The whole writer: plans the 1,000 lines and hands the block to the host.
void BM_SaveFuncWizBlock(benchmark::State& state)
{
    run(state, [](Fixture& f) {
        QString text = f.text;
        nlw::writeToWorksheet(
            text, QStringLiteral("2"),
            std::dynamic_pointer_cast<nlw::host::Worksheet>(f.book->activeSheet()));
    });
}

// UNO counts from 0 with inclusive ends: column 0, rows 4999 to 5998, which is 1,000 rows by one
// column, matching f.lines.
void BM_BareInsertAndSetDataArray(benchmark::State& state)
{
    run(state, [](Fixture& f) {
        f.rows()->insertByIndex(kActiveRow - 1, kLines);
        Reference<css::sheet::XCellRangeData>(
            f.sheet->getCellRangeByPosition(kActiveColumn - 1, kActiveRow - 1, kActiveColumn - 1,
                                            kActiveRow + kLines - 2),
            UNO_QUERY_THROW)
            ->setDataArray(f.lines);
    });
}

// Manual time is required because run() reports its own seconds. The repetitions produce the
// median aggregate that MedianReporter collects.
#define RUNS                                                                                       \
    UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_StepByStep)->Iterations(1)->RUNS;
BENCHMARK(BM_Block)->Iterations(5)->RUNS;
BENCHMARK(BM_SaveFuncWizBlock)->Iterations(5)->RUNS;
BENCHMARK(BM_BareInsertAndSetDataArray)->Iterations(5)->RUNS;

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Checked before any benchmark runs, so a mistyped option ends the program without starting
    // the office.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    nlw::bench::MedianReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    // A benchmark left out by a filter reads as 0 here. Without the bare median there is nothing
    // to divide by, and the summary is skipped.
    const double bare = r.medians["BM_BareInsertAndSetDataArray"];
    if (bare > 0)
        std::printf("\nmedians: block %.1f ms (%.2fx), whole writer %.1f ms (%.2fx), step by step "
                    "%.1f ms (%.2fx), bare insertByIndex + setDataArray %.1f ms (goal: within "
                    "3x)\n",
                    r.medians["BM_Block"], r.medians["BM_Block"] / bare,
                    r.medians["BM_SaveFuncWizBlock"], r.medians["BM_SaveFuncWizBlock"] / bare,
                    r.medians["BM_StepByStep"], r.medians["BM_StepByStep"] / bare, bare);
    // If no benchmark has run, this call itself starts the office before shutting it down.
    fixture().office->shutdown();
    benchmark::Shutdown();
    return 0;
}
