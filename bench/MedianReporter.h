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
    // Real time in nanoseconds per iteration, by benchmark function name.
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

} // namespace nlw::bench
