#pragma once
// Time and peak resident memory of a benchmark's runs. The peak is reset
// before each run, so every case reports its own.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <chrono>

namespace lodrix::bench {

struct Measure {
    double seconds = 0;  // the mean of the runs
    double peakMB = 0;  // the highest of the runs
};

inline void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

inline double peakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Runs the body once per iteration of the state and reports the peak as
// the counter "peak_MB".
template <typename Body>
Measure measureRuns(benchmark::State& state, Body body)
{
    Measure m;
    int runs = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        body();
        m.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m.peakMB = std::max(m.peakMB, peakMemoryMB());
        ++runs;
    }
    if (runs)
        m.seconds /= runs;
    state.counters["peak_MB"] = m.peakMB;
    return m;
}

}  // namespace lodrix::bench
