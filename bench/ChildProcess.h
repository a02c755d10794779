#pragma once
// Runs a program as a fresh process, as a user runs a tool, for the start-up benchmarks.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace nlw::bench {

// Runs a program to its end with its output thrown away; its exit status (-1: it did not
// start or did not exit).
inline int runQuietly(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Seconds of one run to its end; negative when the program failed.
inline double timedRun(const std::vector<std::string>& args)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = runQuietly(args);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return status == 0 ? took.count() : -1.0;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A command measured against its floors: each iteration runs every floor and then the command,
// one right after the other, so that the load of a busy machine falls on both alike. The
// iteration's time is the command's (use UseManualTime); every run is kept for the ratios.
struct Paired {
    std::vector<double> command;
    std::map<std::string, std::vector<double>> floors; // by floor name, the floors' runs
    std::map<std::string, std::vector<double>> ratios; // command run / floor run, paired
};

using Floors = std::vector<std::pair<std::string, std::vector<std::string>>>;

inline void runPaired(benchmark::State& state, Paired& paired, const Floors& floors,
                      const std::vector<std::string>& command)
{
    for (auto _ : state) {
        std::vector<double> floorTimes;
        for (const auto& [name, args] : floors)
            floorTimes.push_back(timedRun(args));
        const double took = timedRun(command);
        if (took < 0 ||
            std::any_of(floorTimes.begin(), floorTimes.end(), [](double t) { return t < 0; })) {
            state.SkipWithError("a program failed");
            break;
        }
        state.SetIterationTime(took);
        paired.command.push_back(took);
        for (size_t i = 0; i < floors.size(); ++i) {
            paired.floors[floors[i].first].push_back(floorTimes[i]);
            paired.ratios[floors[i].first].push_back(took / floorTimes[i]);
        }
    }
}

// "NAME  command X ms; floor F: Y ms, ratio R (goal: at most G)" for each floor, from the
// medians over all iterations of all repetitions.
inline void printPaired(const char* name, const Paired& paired,
                        const std::map<std::string, double>& goals = {})
{
    std::printf("median %-18s %7.2f ms\n", name, median(paired.command) * 1e3);
    for (const auto& [floor, runs] : paired.floors) {
        std::printf("  against %-30s %7.2f ms: %5.2fx", floor.c_str(), median(runs) * 1e3,
                    median(paired.ratios.at(floor)));
        if (const auto goal = goals.find(floor); goal != goals.end())
            std::printf(" (goal: at most %gx)", goal->second);
        std::printf("\n");
    }
}

} // namespace nlw::bench
