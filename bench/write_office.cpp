// `logicwiz write` with the office engine as a user runs it, a fresh process each time (which
// starts an office of its own on a fresh profile, writes, stores and waits for the office to
// end), paired run by run with the floor: a bare Python-UNO script doing the same work
// (bench/floor/office_write.py). Into a new workbook, and into an existing one. Prints the
// medians of the paired ratios (goal: within 1.5x).
#include "ChildProcess.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using nlw::bench::Paired;

const std::string Bin = NLW_BINARY_DIR "/bin/";
const std::string FloorScript = NLW_SOURCE_DIR "/bench/floor/office_write.py";
const char* const Floor = "a bare Python-UNO script";

Paired newBook, existingBook;

std::string scratch(const char* name)
{
    return "/tmp/nlw-bench-write-office-" + std::to_string(getpid()) + "-" + name;
}

void NewWorkbook(benchmark::State& state)
{
    const std::string out = scratch("new.xlsx"), floorOut = scratch("floor-new.xlsx");
    nlw::bench::runPaired(state, newBook, {{Floor, {"/usr/bin/python3", FloorScript, floorOut}}},
                          {Bin + "logicwiz", "write", "--mode", "0", "--text", "hello", "--cell",
                           "B2", "--out", out});
    unlink(out.c_str());
    unlink(floorOut.c_str());
}

void ExistingWorkbook(benchmark::State& state)
{
    // A workbook the office made, written again and again in place, as a user's script does.
    const std::string book = scratch("book.xlsx"), floorOut = scratch("floor-book.xlsx");
    if (nlw::bench::runQuietly({"/usr/bin/python3", FloorScript, book}) != 0) {
        state.SkipWithError("the floor script cannot write a workbook (python3-uno installed?)");
        return;
    }
    nlw::bench::runPaired(state, existingBook,
                          {{Floor, {"/usr/bin/python3", FloorScript, floorOut, book}}},
                          {Bin + "logicwiz", "write", "--mode", "0", "--text", "hello", "--cell",
                           "B2", "--in", book, "--out", book});
    unlink(book.c_str());
    unlink(floorOut.c_str());
}

#define RUNS                                                                                       \
    Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true)->UseManualTime()->Unit(              \
        benchmark::kMillisecond)
BENCHMARK(NewWorkbook)->RUNS;
BENCHMARK(ExistingWorkbook)->RUNS;

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nmedians over every run, each write paired with the floor run beside it:\n");
    const std::map<std::string, double> goals{{Floor, 1.5}};
    nlw::bench::printPaired("write, new book", newBook, goals);
    nlw::bench::printPaired("write, in place", existingBook, goals);
    benchmark::Shutdown();
    return 0;
}
