// Start-up of the window-less logicwiz commands, each run as a fresh process as a user runs
// it, beside the floor of an empty C++ program. Prints the medians and the ratios (goal: each
// command within 2x of the floor).
#include "ChildProcess.h"
#include "MedianReporter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::string Bin = NLW_BINARY_DIR "/bin/";
const std::string Lib = NLW_BINARY_DIR "/lib";

void BM_EmptyProgram(benchmark::State& state)
{
    nlw::bench::runEachIteration(state, {Bin + "nlw_empty_program"});
}

void BM_CatalogueShow(benchmark::State& state)
{
    nlw::bench::runEachIteration(state,
                                 {Bin + "logicwiz", "catalogue", "show", "FOCUS", "--dir", Lib});
}

void BM_Write(benchmark::State& state)
{
    const std::string out = "/tmp/nlw-bench-startup-" + std::to_string(getpid()) + ".xlsx";
    nlw::bench::runEachIteration(state, {Bin + "logicwiz", "write", "--mode", "0", "--text",
                                         "LET a = 1", "--cell", "A1", "--out", out});
    unlink(out.c_str());
}

BENCHMARK(BM_EmptyProgram)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_CatalogueShow)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_Write)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    nlw::bench::initializeInterleaved(argc, argv);
    nlw::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.medians["BM_EmptyProgram"];
    if (floor > 0) {
        std::printf("\nmedian empty C++ program: %8.2f ms\n", floor / 1e6);
        for (const char* name : {"BM_CatalogueShow", "BM_Write"}) {
            const double t = reporter.medians[name];
            if (t > 0)
                std::printf("median %-17s %8.2f ms, %5.2fx the floor (goal: at most 2x)\n", name,
                            t / 1e6, t / floor);
        }
    }
    benchmark::Shutdown();
    return 0;
}
