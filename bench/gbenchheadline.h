#pragma once
// Google Benchmark programs with headline figures: the registered benchmarks run with the
// usual console output, and each one's real and CPU time come back in milliseconds (the
// median when repetitions are asked for) for the program to turn into headline lines.
#include "headline.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace gbench {

struct Times {
    double ms = 0;    // real time
    double cpuMs = 0; // CPU time of the benchmark's thread: on a loaded machine, what it costs
};

class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            const std::string name = run.run_name.str();
            if (median || !byName.count(name)) {
                const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
                byName[name] = {run.GetAdjustedRealTime() * toMs, run.GetAdjustedCPUTime() * toMs};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> byName;
};

// Runs what the command line selects; empty after an unknown argument.
inline std::map<std::string, Times> run(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return {};
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.byName;
}

} // namespace gbench
