#pragma once
// Runs the benchmarks of a program and prints how many times slower one is
// than its baseline, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps the real and the processor time per iteration of every benchmark, for the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
                cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
};

// Returns 1 when either benchmark did not run.
inline int RunAndPrintRatio(int argc, char **argv, const char *measured, const char *baseline, const char *label,
                            double goal)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto slow = reporter.times.find(measured);
    const auto base = reporter.times.find(baseline);
    if (slow == reporter.times.end() || base == reporter.times.end() || base->second <= 0)
        return 1;
    const double cpuBase = reporter.cpuTimes[baseline];
    std::printf("%s: %.2f (goal: at most %g); processor time: %.2f\n", label, slow->second / base->second, goal,
                cpuBase > 0 ? reporter.cpuTimes[measured] / cpuBase : 0.0);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
