// `logicwiz catalogue list` and `logicwiz catalogue show NAME` on a generated catalogue of 100
// statements, each a fresh process as an author runs them, paired run by run with a bare
// program that parses the same two files with pugixml and prints the names (the floor; the
// goal: at most 3x of it). Prints the medians of the paired ratios.
#include "ChildProcess.h"
#include "GeneratedCatalogue.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using nlw::bench::Paired;

const QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    static const bool written =
        nlw::bench::writeCatalogue(nlw::bench::generateCatalogue(100, 25), dir.path());
    (void)written;
    return dir;
}

const std::string dir = folder().path().toStdString();
const std::string logicwiz = NLW_BINARY_DIR "/bin/logicwiz";
const char* const PugixmlFloor = "a bare pugixml program";
const nlw::bench::Floors Floors = {{PugixmlFloor, {NLW_BINARY_DIR "/bin/catalogue_floor", dir}}};

Paired list, show;

void List(benchmark::State& state)
{
    nlw::bench::runPaired(state, list, Floors, {logicwiz, "catalogue", "list", "--dir", dir});
}
void Show(benchmark::State& state)
{
    nlw::bench::runPaired(state, show, Floors,
                          {logicwiz, "catalogue", "show", "STMT.99", "--dir", dir});
}

#define RUNS                                                                                       \
    Repetitions(9)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(List)->RUNS;
BENCHMARK(Show)->RUNS;

} // namespace

int main(int argc, char** argv)
{
    // What these figures measure is the reading of the files.
    nlw::bench::withoutCatalogueCacheFile();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nmedians over every run, 100 statements, each command paired with the floor "
                "run beside it:\n");
    const std::map<std::string, double> goals{{PugixmlFloor, 3}};
    nlw::bench::printPaired("catalogue list", list, goals);
    nlw::bench::printPaired("catalogue show", show, goals);
    benchmark::Shutdown();
    return 0;
}
