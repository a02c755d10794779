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

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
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
