// A console reporter that also keeps each run's real time per iteration, so
// that a benchmark program can print figures derived from several runs
// (ratios, time per unit) once they have all run.
#pragma once

#include <benchmark/benchmark.h>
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
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_seconds[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }

    // Real seconds per iteration of the run of that name, when it ran.
    std::optional<double> SecondsPerIteration(const std::string &name) const
    {
        const auto it = m_seconds.find(name);
        if (it == m_seconds.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace qdm::bench
