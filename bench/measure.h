#pragma once
// Time and peak resident memory of a benchmark's runs. The peak is reset
// before each run, so every case reports its own.

#include "peakmemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace lodrix::bench {

struct Measure {
    double seconds = 0;  // the mean of the runs
    double peakMB = 0;  // the highest of the runs
};

// Runs the body once per iteration of the state and reports the peak as
// the counter "peak_MB".
template <typename Body>
Measure measureRuns(benchmark::State& state, Body body)
{
    Measure m;
    int runs = 0;
    for (auto _ : state) {
        resetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        body();
        m.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m.peakMB = std::max(m.peakMB, peakResidentKiB() / 1024.0);
        ++runs;
    }
    if (runs)
        m.seconds /= runs;
    state.counters["peak_MB"] = m.peakMB;
    return m;
}

}  // namespace lodrix::bench
