#pragma once
// Runs a program as a fresh process, as a user runs a tool, for the start-up benchmarks.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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

// One run per iteration; a run that fails ends the benchmark with an error.
inline void runEachIteration(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state) {
        if (runQuietly(args) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
}

} // namespace nlw::bench
