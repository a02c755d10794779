// `logicwiz catalogue list` and `logicwiz catalogue show NAME` on a generated catalogue of 100
// statements, each a fresh process as an author runs them, against a bare program that parses
// the same two files with pugixml and prints the names (the floor). Ratios are of medians.
#include "ChildProcess.h"
#include "GeneratedCatalogue.h"
#include "MedianReporter.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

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

void List(benchmark::State& state)
{
    nlw::bench::runEachIteration(state, {logicwiz, "catalogue", "list", "--dir", dir});
}
void Show(benchmark::State& state)
{
    nlw::bench::runEachIteration(state, {logicwiz, "catalogue", "show", "STMT.99", "--dir", dir});
}
void Floor(benchmark::State& state)
{
    nlw::bench::runEachIteration(state, {NLW_BINARY_DIR "/bin/catalogue_floor", dir});
}

#define RUNS Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)
BENCHMARK(List)->RUNS;
BENCHMARK(Show)->RUNS;
BENCHMARK(Floor)->RUNS;

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    nlw::bench::MedianReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    const double floor = r.medians["Floor"];
    if (floor > 0)
        std::printf("\nmedians, 100 statements: list %.1f ms (%.1fx the floor), show %.1f ms "
                    "(%.1fx), bare pugixml program %.1f ms\n",
                    r.medians["List"], r.medians["List"] / floor, r.medians["Show"],
                    r.medians["Show"] / floor, floor);
    benchmark::Shutdown();
    return 0;
}
