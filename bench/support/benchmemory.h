#pragma once
// The process's peak resident memory, reset between the cases of a benchmark
// so every case reports its own peak.

namespace lodrix::bench {

void resetPeakMemory();
double peakMemoryMB();

}  // namespace lodrix::bench
