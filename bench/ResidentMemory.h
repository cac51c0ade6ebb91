// Resident memory of the benchmark process, for the memory counters.
#pragma once

#include <fstream>
#include <string>
#include <unistd.h>

namespace qdm::bench {

// Resident set size in KiB, from /proc/self/statm; 0 when it cannot be read.
inline long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The peak resident set size in KiB ("VmHWM" of /proc/self/status); writing
// "5" to /proc/self/clear_refs starts a new peak. 0 when it cannot be read.
inline long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace qdm::bench
