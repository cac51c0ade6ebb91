// Resident memory of the benchmark process, for the memory counters.
#pragma once

#include <fstream>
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

} // namespace qdm::bench
