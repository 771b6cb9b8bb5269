#pragma once
// Runs the benchmarks of a program and prints how many times slower one is
// than its baseline, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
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

// One ratio to print: how many times slower measured is than baseline.
struct Ratio
{
    const char *measured;
    const char *baseline;
    const char *label;
    double goal = 0;  // 0: printed for information, without a goal
};

// Returns 1 when a benchmark of the first ratio did not run.
inline int RunAndPrintRatios(int argc, char **argv, std::initializer_list<Ratio> ratios)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int result = 0;
    bool first = true;
    for (const Ratio &ratio : ratios) {
        const auto slow = reporter.times.find(ratio.measured);
        const auto base = reporter.times.find(ratio.baseline);
        if (slow == reporter.times.end() || base == reporter.times.end() || base->second <= 0) {
            if (first)
                result = 1;
            first = false;
            continue;
        }
        first = false;
        const double cpuBase = reporter.cpuTimes[ratio.baseline];
        const double cpuRatio = cpuBase > 0 ? reporter.cpuTimes[ratio.measured] / cpuBase : 0.0;
        if (ratio.goal > 0)
            std::printf("%s: %.2f (goal: at most %g); processor time: %.2f\n", ratio.label,
                        slow->second / base->second, ratio.goal, cpuRatio);
        else
            std::printf("%s: %.2f (for information); processor time: %.2f\n", ratio.label,
                        slow->second / base->second, cpuRatio);
    }
    benchmark::Shutdown();
    return result;
}

// Returns 1 when either benchmark did not run.
inline int RunAndPrintRatio(int argc, char **argv, const char *measured, const char *baseline, const char *label,
                            double goal)
{
    return RunAndPrintRatios(argc, argv, {Ratio{measured, baseline, label, goal}});
}

} // namespace bench
