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

#include <algorithm>
#include <cstdio>
#include <map>

using namespace lodrix;

namespace {

constexpr bench::JournalShape kShape{1000000, 2900};

struct Figures {
    bench::Measure floor;
    bench::Measure run;
    double longestGapSeconds = 0;
    qsizetype findings = 0;
};
std::map<bool, Figures> figures;  // enciphered -> figures

// Times the gaps between two looks at the cancel flag; never cancels.
class GapProgress : public VerifyProgress {
public:
    GapProgress() { clock_.start(); }
    void append(const QString&) override {}
    bool cancelled() override
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        return false;
    }
    double longestSeconds() const { return double(longest_) / 1e9; }

private:
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

void BM_ReferenceGroupBy(benchmark::State& state)
{
    const bool enciphered = state.range(0) == 1;
    TEMPRESA& c = bench::openBenchCompany(kShape, enciphered);
    figures[enciphered].floor = bench::measureRuns(state, [&] {
        benchmark::DoNotOptimize(
            c.ODATABASE->QueryArray(QStringLiteral("SELECT Fecha, Asiento FROM Diario GROUP BY Fecha, Asiento")).size());
    });
}

void BM_Verify(benchmark::State& state)
{
    const bool enciphered = state.range(0) == 1;
    TEMPRESA& c = bench::openBenchCompany(kShape, enciphered);
    Figures& f = figures[enciphered];
    f.run = bench::measureRuns(state, [&] {
        GapProgress progress;
        Verifier verifier(c, progress, false);
        f.findings = verifier.run().findings.size();
        f.longestGapSeconds = std::max(f.longestGapSeconds, progress.longestSeconds());
    });
    state.counters["lines"] = double(kShape.lines);
    state.counters["longest_gap_ms"] = f.longestGapSeconds * 1000;
}

BENCHMARK(BM_ReferenceGroupBy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Verify)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runCompanyBenchmarks(argc, argv, [] {
        for (const auto& [enciphered, f] : figures)
            if (f.run.seconds > 0)
                std::printf("verification of %d lines, %s: %.2f s (%.1f x the grouped entries), longest gap between "
                            "two cancel checks %.3f s, %lld findings; peak memory %.1f MB\n",
                            kShape.lines, enciphered ? "enciphered" : "plain", f.run.seconds,
                            f.floor.seconds > 0 ? f.run.seconds / f.floor.seconds : 0.0, f.longestGapSeconds,
                            static_cast<long long>(f.findings), f.run.peakMB);
    });
}
