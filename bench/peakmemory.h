#pragma once
// The process's peak resident memory, for benchmarks that report it.

#include <fstream>
#include <string>

namespace lodrix::bench {

// The peak resident size since the last reset, in KiB.
inline long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

inline void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace lodrix::bench
