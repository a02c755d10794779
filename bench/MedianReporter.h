#pragma once
// A console reporter that also keeps the median of every benchmark run with repetitions, so
// that a program can print the ratios its goals are stated in.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace nlw::bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Real time per iteration in the benchmark's unit, by benchmark function name.
    std::map<std::string, double> medians;
    // The same by function name and arguments ("Cold/statements:0"), for benchmarks run at
    // several arguments.
    std::map<std::string, double> runMedians;
    // The median of each user counter over the repetitions, by function name and arguments
    // ("BM_Paired/0") and counter name.
    std::map<std::string, std::map<std::string, double>> counterMedians;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median")
                continue;
            medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? "" : "/") + run.run_name.args;
            runMedians[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, value] : run.counters)
                counterMedians[name][counter] = value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The run's median, or -1 when it did not run.
    double runMedian(const std::string& name) const
    {
        const auto it = runMedians.find(name);
        return it == runMedians.end() ? -1 : it->second;
    }
};

// benchmark::Initialize with the repetitions of all benchmarks interleaved, which spreads the
// noise of a busy machine over the benchmarks compared alike.
inline void initializeInterleaved(int argc, char** argv)
{
    // Kept for the library, which may hold on to the arguments.
    static std::vector<char*> args;
    args.assign(argv, argv + argc);
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
}

} // namespace nlw::bench
