// Start-up of the window-less logicwiz commands, each run as a fresh process as a user runs
// it, beside the floor of an empty C++ program. Prints the medians and the ratios (goal: each
// command within 2x of the floor).
#include "MedianReporter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string Bin = NLW_BINARY_DIR "/bin/";
const std::string Lib = NLW_BINARY_DIR "/lib";

// Runs the program to its end, its output going nowhere; false unless it exits with 0.
bool run(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void runEach(benchmark::State& state, const std::vector<std::string>& command)
{
    for (auto _ : state) {
        if (!run(command)) {
            state.SkipWithError("the command failed");
            break;
        }
    }
}

void BM_EmptyProgram(benchmark::State& state)
{
    runEach(state, {Bin + "nlw_empty_program"});
}

void BM_CatalogueShow(benchmark::State& state)
{
    runEach(state, {Bin + "logicwiz", "catalogue", "show", "FOCUS", "--dir", Lib});
}

void BM_Write(benchmark::State& state)
{
    const std::string out = "/tmp/nlw-bench-startup-" + std::to_string(getpid()) + ".xlsx";
    runEach(state, {Bin + "logicwiz", "write", "--mode", "0", "--text", "LET a = 1", "--cell", "A1",
                    "--out", out});
    unlink(out.c_str());
}

BENCHMARK(BM_EmptyProgram)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_CatalogueShow)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_Write)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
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
