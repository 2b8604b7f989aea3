/*
 * Linux-only figures read from /proc/self: clear_refs resets the peak to the current resident
 * size, and status values in kB are converted to MB.
 */
#include "benchmemory.h"

#include <fstream>
#include <string>

namespace lodrix::bench {

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

namespace {

double statusMB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size())) / 1024;
    // A missing field yields 0.
    return 0;
}

}  // namespace

double peakMemoryMB()
{
    return statusMB("VmHWM:");
}

double residentMemoryMB()
{
    return statusMB("VmRSS:");
}

}  // namespace lodrix::bench
