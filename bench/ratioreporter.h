#pragma once
// Runs the benchmarks of a program and prints how many times slower one is
// than its floor, measured in the same run, beside the floor's own times and
// the goal, so that a ratio is read against what its floor took.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

// The test suite runs every benchmark once on a small fixture
// (ULVO_BENCH_SMALL set), so that one that stops measuring fails it; its
// figures then mean nothing.
inline bool Small()
{
    static const bool small = std::getenv("ULVO_BENCH_SMALL") != nullptr;
    return small;
}

// A fixture's size: full when measured, small in the test suite.
inline int Sized(int full, int small)
{
    return Small() ? small : full;
}

// Keeps the real and the processor time per iteration of every benchmark, for the ratio:
// with repetitions (--benchmark_repetitions), the median of its rounds.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred) {
                failed.push_back(run.benchmark_name() + ": " + run.error_message);
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            if (median)
                medians.insert(name);
            else if (run.run_type != Run::RT_Iteration || medians.count(name) != 0)
                continue;
            times[name] = run.GetAdjustedRealTime();
            counters[name] = run.counters;
            cpuTimes[name] = run.GetAdjustedCPUTime();
            units[name] = run.time_unit;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
    std::map<std::string, benchmark::TimeUnit> units;
    std::map<std::string, benchmark::UserCounters> counters;
    std::set<std::string> medians;
    std::vector<std::string> failed;  // the benchmarks that stopped, each with why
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

// One figure to print against its goal: a counter of a benchmark, or its
// real time in its own unit.
struct Limit
{
    const char *measured;
    const char *counter;  // nullptr: the real time
    const char *label;
    double goal = 0;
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

// The arguments with the rounds each figure is the median of: every
// benchmark run rounds times, the rounds of them all interleaved at random,
// so that a machine slowed for a while weighs on a figure and its floor
// alike. Left as they are in the test suite's small run, or when the
// repetitions are given.
inline std::vector<char *> InterleavedRounds(int argc, char **argv, int rounds)
{
    static std::string repetitions;
    static std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::vector<char *> args(argv, argv + argc);
    const bool given = std::any_of(args.begin() + 1, args.end(), [](const char *arg) {
        return std::strncmp(arg, "--benchmark_repetitions", 23) == 0;
    });
    if (!Small() && !given) {
        repetitions = "--benchmark_repetitions=" + std::to_string(rounds);
        args.push_back(repetitions.data());
        args.push_back(interleaving.data());
    }
    args.push_back(nullptr);
    return args;
}

// Returns 1 when a benchmark stopped with an error (or skipped), or when a
// ratio lacks one of its figures while no filter chose the benchmarks run.
inline int RunAndPrintRatios(int argc, char **argv, std::initializer_list<Ratio> ratios,
                             const std::vector<Limit> &limits = {})
{
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::strncmp(argv[i], "--benchmark_filter", 18) == 0;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int result = 0;
    for (const std::string &failure : reporter.failed) {
        std::fprintf(stderr, "benchmark stopped: %s\n", failure.c_str());
        result = 1;
    }
    for (const Ratio &ratio : ratios) {
        const auto slow = reporter.times.find(ratio.measured);
        const auto base = reporter.times.find(ratio.baseline);
        if (slow == reporter.times.end() || base == reporter.times.end() || base->second <= 0) {
            if (!filtered) {
                std::fprintf(stderr, "ratio without its figures: %s (%s / %s)\n", ratio.label, ratio.measured,
                             ratio.baseline);
                result = 1;
            }
            continue;
        }
        const double cpuBase = reporter.cpuTimes[ratio.baseline];
        const double cpuRatio = cpuBase > 0 ? reporter.cpuTimes[ratio.measured] / cpuBase : 0.0;
        std::printf("%s: %.2f (%s); processor time: %.2f (%s); floor %s: %.3g wall, %.3g processor (%s)\n",
                    ratio.label, slow->second / base->second, GoalText(ratio.goal).c_str(), cpuRatio,
                    GoalText(ratio.cpuGoal).c_str(), ratio.baseline, base->second, cpuBase,
                    benchmark::GetTimeUnitString(reporter.units[ratio.baseline]));
    }
    for (const Limit &limit : limits) {
        const auto time = reporter.times.find(limit.measured);
        const bool found = time != reporter.times.end()
            && (!limit.counter || reporter.counters[limit.measured].count(limit.counter) != 0);
        if (!found) {
            if (!filtered) {
                std::fprintf(stderr, "figure missing: %s (%s)\n", limit.label, limit.measured);
                result = 1;
            }
            continue;
        }
        const double value = limit.counter ? double(reporter.counters[limit.measured].at(limit.counter)) : time->second;
        std::printf("%s: %.3g (%s)\n", limit.label, value, GoalText(limit.goal).c_str());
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
