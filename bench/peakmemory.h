#pragma once
// The process's peak resident memory, for benchmarks that report it.

#include <fstream>
#include <string>

namespace lodrix::bench {

// A size line of /proc/self/status ("VmHWM:", "VmRSS:"), in KiB.
inline long statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix(key);
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

// The peak resident size since the last reset, in KiB.
inline long peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

inline long residentKiB()
{
    return statusKiB("VmRSS:");
}

inline void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace lodrix::bench
