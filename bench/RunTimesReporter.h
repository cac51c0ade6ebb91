// A console reporter that also keeps each run's real time per iteration, so
// that a benchmark program can print figures derived from several runs
// (ratios, time per unit) once they have all run, and the counters named
// "ratio..." that runs set themselves.
//
// Every benchmark program ends with its ratios to their baselines, one line
// each ("ratio <what>: <x> (target ...)"), so that a reader sees at once
// where it stands.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qdm::bench {

class RunTimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            m_seconds[run.benchmark_name()] =
                run.real_accumulated_time / static_cast<double>(run.iterations);
            for (const auto &[name, counter] : run.counters)
                if (name.rfind("ratio", 0) == 0)
                    m_ratios[run.benchmark_name() + " " + name] = counter.value;
        }
    }

    // Real seconds per iteration of the run of that name, when it ran.
    std::optional<double> SecondsPerIteration(const std::string &name) const
    {
        const auto it = m_seconds.find(name);
        if (it == m_seconds.end())
            return std::nullopt;
        return it->second;
    }

    // A run's time per iteration over a bound (seconds), when it ran: the
    // ratio of work that no plainer program does.
    std::optional<double> OverBound(const std::string &name, double boundSeconds) const
    {
        const auto s = SecondsPerIteration(name);
        return s ? std::optional<double>(*s / boundSeconds) : std::nullopt;
    }

    // The counter "ratio..." of a run, when it ran.
    std::optional<double> Ratio(const std::string &run, const std::string &counter) const
    {
        const auto it = m_ratios.find(run + " " + counter);
        if (it == m_ratios.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_ratios;
};

// The median of figures (of the rounds of measures that take turns); 0 for
// none.
inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One closing line: the ratio of a measure to its baseline and the target.
inline void PrintRatio(const char *what, std::optional<double> ratio, const char *target)
{
    if (ratio)
        std::printf("ratio %s: %.2f (target %s)\n", what, *ratio, target);
    else
        std::printf("ratio %s: not measured in this run\n", what);
}

// Runs the benchmarks of the command line through `reporter`; false on a
// wrong argument.
inline bool RunBenchmarks(int &argc, char **argv, RunTimesReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    return true;
}

} // namespace qdm::bench
