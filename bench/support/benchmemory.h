#pragma once
// The process's peak resident memory, reset between the cases of a benchmark
// so every case reports its own peak.

namespace lodrix::bench {

void resetPeakMemory();
double peakMemoryMB();
// The resident memory now, to tell a case's own growth from what the
// process held before it.
double residentMemoryMB();

}  // namespace lodrix::bench
