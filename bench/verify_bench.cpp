// The verification of a company of 1,000,000 generated lines, plain and
// enciphered, without corrections: the whole run and the longest time the
// run went without looking at its cancel flag (what "Cancelar" waits for).
// The bare "SELECT Fecha, Asiento FROM Diario GROUP BY Fecha, Asiento" on
// the same file is the floor of the balance check alone.
#include "core/empresa.h"
#include "lifecycle/verifier.h"
#include "platform/sqlitedatasource.h"

#include "measure.h"
#include "support/benchcompany.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace lodrix;

namespace {

constexpr bench::JournalShape kShape{1000000, 2900};

struct Figures {
    bench::Measure floor;
    bench::Measure run;
    double cpuSeconds = 0;
    double longestGapSeconds = 0;
    double longestGapCpuSeconds = 0;
    QString longestGapPhase;
    qsizetype findings = 0;
    QStringList phaseTimes;
    QStringList sample;
    QStringList statements;  // the slowest, with their clock time
};
std::map<bool, Figures> figures;  // enciphered -> figures

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Times the gaps between two looks at the cancel flag, on the clock and in
// the thread's own processor time (the machine may be busy), and the phase
// the longest one fell in; never cancels.
class GapProgress : public VerifyProgress {
public:
    GapProgress()
    {
        clock_.start();
        lastCpu_ = threadCpuSeconds();
    }
    void append(const QString& text) override
    {
        phase_ = text.trimmed();
        phases << qMakePair(phase_, threadCpuSeconds());
    }
    bool cancelled() override
    {
        const double now = double(clock_.nsecsElapsed()) / 1e9;
        const double cpu = threadCpuSeconds();
        if (now - last_ > longest_) {
            longest_ = now - last_;
            longestPhase_ = phase_;
        }
        longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
        last_ = now;
        lastCpu_ = cpu;
        return false;
    }
    double longest_ = 0;
    double longestCpu_ = 0;
    QString longestPhase_;
    QList<QPair<QString, double>> phases;  // each phase and the processor time it began at

private:
    QElapsedTimer clock_;
    QString phase_;
    double last_ = 0;
    double lastCpu_ = 0;
};

// The clock time of each statement of the run, by its first words.
std::map<std::string, double> statementSeconds;

int profileStatement(unsigned type, void*, void* statement, void* nanoseconds)
{
    if (type == SQLITE_TRACE_PROFILE)
        statementSeconds[std::string(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).substr(0, 90)] +=
            double(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e9;
    return 0;
}

void BM_ReferenceGroupBy(benchmark::State& state)
{
    const bool enciphered = state.range(0) == 1;
    TEMPRESA& c = bench::openBenchCompany(kShape, enciphered);
    figures[enciphered].floor = bench::measureRuns(state, [&] {
        benchmark::DoNotOptimize(
            c.database()->QueryArray(QStringLiteral("SELECT Fecha, Asiento FROM Diario GROUP BY Fecha, Asiento")).size());
    });
}

void BM_Verify(benchmark::State& state)
{
    const bool enciphered = state.range(0) == 1;
    TEMPRESA& c = bench::openBenchCompany(kShape, enciphered);
    Figures& f = figures[enciphered];
    int runs = 0;
    f.run = bench::measureRuns(state, [&] {
        GapProgress progress;
        const double cpu = threadCpuSeconds();
        Verifier verifier(c, progress, false);
        const VerifyResult result = verifier.run();
        const double end = threadCpuSeconds();
        f.findings = result.findings.size();
        f.cpuSeconds += end - cpu;
        f.sample.clear();
        for (qsizetype i = 0; i < std::min<qsizetype>(5, result.findings.size()); ++i)
            f.sample << result.findings.at(i).text;
        f.phaseTimes.clear();
        for (qsizetype i = 0; i < progress.phases.size(); ++i)
            f.phaseTimes << QStringLiteral("%1 %2 s").arg(progress.phases.at(i).first)
                                .arg((i + 1 < progress.phases.size() ? progress.phases.at(i + 1).second : end)
                                         - progress.phases.at(i).second,
                                     0, 'f', 2);
        ++runs;
        if (progress.longest_ > f.longestGapSeconds) {
            f.longestGapSeconds = progress.longest_;
            f.longestGapPhase = progress.longestPhase_;
        }
        f.longestGapCpuSeconds = std::max(f.longestGapCpuSeconds, progress.longestCpu_);
    });
    if (runs)
        f.cpuSeconds /= runs;
    // One more run for the time of each statement.
    statementSeconds.clear();
    sqlite3_trace_v2(c.database()->handle(), SQLITE_TRACE_PROFILE, &profileStatement, nullptr);
    GapProgress quiet;
    Verifier(c, quiet, false).run();
    sqlite3_trace_v2(c.database()->handle(), 0, nullptr, nullptr);
    std::vector<std::pair<double, std::string>> slowest;
    for (const auto& [sql, seconds] : statementSeconds)
        slowest.emplace_back(seconds, sql);
    std::sort(slowest.rbegin(), slowest.rend());
    f.statements.clear();
    for (std::size_t i = 0; i < std::min<std::size_t>(6, slowest.size()); ++i)
        f.statements << QStringLiteral("%1 s %2").arg(slowest[i].first, 0, 'f', 2).arg(QString::fromStdString(slowest[i].second));
    state.counters["lines"] = double(kShape.lines);
    state.counters["longest_gap_ms"] = f.longestGapSeconds * 1000;
    state.counters["longest_gap_cpu_ms"] = f.longestGapCpuSeconds * 1000;
}

BENCHMARK(BM_ReferenceGroupBy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Verify)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runCompanyBenchmarks(argc, argv, [] {
        for (const auto& [enciphered, f] : figures)
            if (f.run.seconds > 0)
                std::printf("verification of %d lines, %s: %.2f s (%.2f s of processor time, %.1f x the grouped "
                            "entries), longest gap between two cancel checks %.3f s (in \"%s\"; %.3f s of processor "
                            "time), %lld findings; peak memory %.1f MB\n",
                            kShape.lines, enciphered ? "enciphered" : "plain", f.run.seconds, f.cpuSeconds,
                            f.floor.seconds > 0 ? f.run.seconds / f.floor.seconds : 0.0, f.longestGapSeconds,
                            f.longestGapPhase.toUtf8().constData(), f.longestGapCpuSeconds,
                            static_cast<long long>(f.findings), f.run.peakMB);
        for (const auto& [enciphered, f] : figures) {
            std::printf("  processor time by phase (%s): %s\n", enciphered ? "enciphered" : "plain",
                        f.phaseTimes.join(QStringLiteral("; ")).toUtf8().constData());
            for (const QString& text : f.sample)
                std::printf("  found: %s\n", text.toUtf8().constData());
            for (const QString& text : f.statements)
                std::printf("  statement: %s\n", text.toUtf8().constData());
        }
    });
}
