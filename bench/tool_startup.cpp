// Start-up of the window-less logicwiz commands, each run as a fresh process as a user runs it,
// paired run by run with two floors: an empty C++ program (the goal: each command within 2x of
// it) and a program that only starts a QCoreApplication and parses its command line with
// QCommandLineParser, the least any tool on QtCore pays. Prints the medians of the paired
// ratios.
#include "ChildProcess.h"

#include "GeneratedCatalogue.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using nlw::bench::Paired;

const std::string Bin = NLW_BINARY_DIR "/bin/";
const std::string Data = NLW_DATA_DIR;
const char* const EmptyFloor = "an empty C++ program";
const char* const QtCoreFloor = "QCoreApplication + parser";
const nlw::bench::Floors Floors = {
    {EmptyFloor, {Bin + "nlw_empty_program"}},
    {QtCoreFloor, {Bin + "nlw_qtcore_program", "--dir", Data, "FOCUS"}},
};

Paired catalogueShow, writeMemory;

void CatalogueShow(benchmark::State& state)
{
    nlw::bench::runPaired(state, catalogueShow, Floors,
                          {Bin + "logicwiz", "catalogue", "show", "FOCUS", "--dir", Data});
}

void Write(benchmark::State& state)
{
    const std::string out = "/tmp/nlw-bench-startup-" + std::to_string(getpid()) + ".xlsx";
    // The memory engine: the calc engine starts an office, which is no start-up figure.
    nlw::bench::runPaired(state, writeMemory, Floors,
                          {Bin + "logicwiz", "write", "--engine", "memory", "--mode", "0", "--text",
                           "LET a = 1", "--cell", "A1", "--out", out});
    unlink(out.c_str());
}

#define RUNS                                                                                       \
    Repetitions(9)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(CatalogueShow)->RUNS;
BENCHMARK(Write)->RUNS;

} // namespace

int main(int argc, char** argv)
{
    // What these figures measure is the reading of the files.
    nlw::bench::withoutCatalogueCacheFile();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nmedians over every run, each command paired with the floors run beside it:\n");
    const std::map<std::string, double> goals{{EmptyFloor, 2}};
    nlw::bench::printPaired("catalogue show", catalogueShow, goals);
    nlw::bench::printPaired("write (memory)", writeMemory, goals);
    benchmark::Shutdown();
    return 0;
}
