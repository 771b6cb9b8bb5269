#pragma once
// Runs the benchmarks of a program and prints how many times slower one is
// than its floor, measured in the same run, beside the floor's own times and
// the goal, so that a ratio is read against what its floor took.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

// Keeps the real and the processor time per iteration of every benchmark, for the ratio:
// with repetitions (--benchmark_repetitions), the median of its rounds.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            if (median)
                medians.insert(name);
            else if (run.run_type != Run::RT_Iteration || medians.count(name) != 0)
                continue;
            times[name] = run.GetAdjustedRealTime();
            cpuTimes[name] = run.GetAdjustedCPUTime();
            units[name] = run.time_unit;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
    std::map<std::string, benchmark::TimeUnit> units;
    std::set<std::string> medians;
};

// One ratio to print: how many times slower measured is than baseline.
struct Ratio
{
    const char *measured;
    const char *baseline;
    const char *label;
    double goal = 0;     // wall time; 0: printed for information, without a goal
    double cpuGoal = 0;  // processor time; 0: none
};

// "at most 2" or "for information".
inline std::string GoalText(double goal)
{
    if (goal <= 0)
        return "for information";
    char text[32];
    std::snprintf(text, sizeof text, "goal: at most %g", goal);
    return text;
}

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
        std::printf("%s: %.2f (%s); processor time: %.2f (%s); floor %s: %.3g wall, %.3g processor (%s)\n",
                    ratio.label, slow->second / base->second, GoalText(ratio.goal).c_str(), cpuRatio,
                    GoalText(ratio.cpuGoal).c_str(), ratio.baseline, base->second, cpuBase,
                    benchmark::GetTimeUnitString(reporter.units[ratio.baseline]));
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
