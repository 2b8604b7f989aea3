// The reports on companies of 1,000,000 generated lines, a plain one and an
// enciphered one: the trial balance at level 10 and at levels 10 to 1, the
// two companies consolidated, the summarized journal at level 3, the
// profit and loss account and the small-company balance sheet of a format
// file (with its stock regularization, the stock as in the books). Each runs beside the bare
// "SELECT Cuenta, Sum(Debe), Sum(Haber) FROM Diario GROUP BY Cuenta" on the
// same file, the floor every report here stands on.
//
// BM_TrialBalanceAfterOpen is what a user meets first: in a fresh process,
// the company opened after its file was dropped from the system's cache,
// then one trial balance at level 10 of the whole year or of its second
// quarter, one iteration each, with the company's month sums and without
// them (every line read, the baseline), with the file's checks and without
// them (what the checks cost); the time and the process's peak memory. Its
// 3,000,000-line form runs only when LODRIX_BENCH_3M is set (the year takes
// minutes to generate). Each case runs three times; its figure is the
// median. Bounds, with the month sums and the checks: at most
// 300 ms at 1,000,000 lines and 900 ms at 3,000,000, at most twice the same
// case without the checks, and a peak of at most 64 MB; the year at
// 1,000,000 lines at most 50 ms plain, and enciphered at most 1.3 times
// plain (one without the other misses).
#include "core/companycheck.h"
#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/tsqlitedatasource.h"
#include "listing/recordinglistingsink.h"
#include "platform/progress.h"
#include "reports/balancesheet.h"
#include "reports/cuentaresultado.h"
#include "reports/existencias.h"
#include "reports/lstdiarioresumido.h"
#include "reports/sumasaldos.h"

#include "peakmemory.h"
#include "support/benchcompany.h"
#include "support/bounds.h"
#include "support/freshprocess.h"
#include "support/noprogress.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QMap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

using namespace lodrix;

namespace {

// The generator's customers and suppliers for a million lines: with the
// chart's own, about 3,000 subaccounts.
constexpr bench::JournalShape kShape{1000000};

// 0: plain, 1: enciphered; both made once, with the same year.
TEMPRESA& company(int which)
{
    return bench::openBenchCompany(kShape, which == 1);
}

using bench::NoProgress;

TrialBalanceOptions wholeYear(TEMPRESA& c, int desde, int hasta)
{
    TrialBalanceOptions o;
    o.nNivel1 = desde;
    o.nNivel2 = hasta;
    o.from = c.firstDay();
    o.to = c.lastDay();
    o.fromAccount = QStringLiteral("1");
    o.toAccount = QStringLiteral("9");
    return o;
}

void listTrialBalance(benchmark::State& state, TEMPRESA& c, const TrialBalanceOptions& o)
{
    NoProgress progress;
    for (auto _ : state) {
        RecordingListingSink sink;
        writeTrialBalance(sink, o, computeTrialBalance(c, o), progress);
        benchmark::DoNotOptimize(sink.entries.size());
    }
}

void BM_ReferenceGroupBy(benchmark::State& state)
{
    TEMPRESA& c = company(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            c.database()->QueryArray(QStringLiteral("SELECT Cuenta, Sum(Debe), Sum(Haber) FROM Diario GROUP BY Cuenta")).size());
    state.counters["subaccounts"] = double(c.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Subcuentas")).toInt());
}

void BM_TrialBalanceLevel10(benchmark::State& state)
{
    TEMPRESA& c = company(int(state.range(0)));
    listTrialBalance(state, c, wholeYear(c, 10, 10));
}

void BM_TrialBalanceLevels10To1(benchmark::State& state)
{
    TEMPRESA& c = company(int(state.range(0)));
    listTrialBalance(state, c, wholeYear(c, 10, 1));
}

void BM_TrialBalanceConsolidated(benchmark::State& state)
{
    TEMPRESA& c = company(int(state.range(0)));
    TrialBalanceOptions o = wholeYear(c, 10, 10);
    o.mode = TrialBalanceMode::Consolidated;
    o.second = &company(1 - int(state.range(0)));
    listTrialBalance(state, c, o);
}

void BM_ProfitLoss(benchmark::State& state)
{
    TEMPRESA& c = company(int(state.range(0)));
    ProfitLossOptions o;
    o.from = c.firstDay();
    o.to = c.lastDay();
    NoProgress progress;
    for (auto _ : state) {
        RecordingListingSink sink;
        writeProfitLoss(sink, computeProfitLoss(c, o), progress);
        benchmark::DoNotOptimize(sink.entries.size());
    }
}

void BM_JournalSummaryLevel3(benchmark::State& state)
{
    TEMPRESA& c = company(int(state.range(0)));
    NoProgress progress;
    for (auto _ : state) {
        RecordingListingSink sink;
        writeJournalSummary(sink, computeJournalSummary(c, 3, progress), 3, progress);
        benchmark::DoNotOptimize(sink.entries.size());
    }
}

void BM_BalanceSheet(benchmark::State& state)
{
    TEMPRESA& c = company(int(state.range(0)));
    QFile file(QStringLiteral(LODRIX_BALANCE_FORMAT));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const TBalance format = readBalanceFormat(file.readAll());
    NoProgress progress;
    for (auto _ : state) {
        BalanceFormulas f;
        f.onExistencias = [&f, &c] {
            StockSimulation(f, *c.database(), false, false, StockAccounts::of(c)).run(stockRows(c));
        };
        RecordingListingSink sink;
        Imprimir(sink, f, format, c, {c.firstDay(), c.lastDay(), nullptr}, progress);
        benchmark::DoNotOptimize(sink.entries.size());
    }
}

// A copy of the generated company that nothing in this process has open:
// dropping a file from the cache means opening and closing it, which would
// drop the locks of a connection to it. Without the month sums the reports
// read every line, as before they were kept: the baseline of the same run.
QString coldCopy(const bench::JournalShape& shape, bool enciphered, bool monthSums)
{
    static QMap<std::tuple<int, bool, bool>, QString> copies;
    const std::tuple<int, bool, bool> key{shape.lines, enciphered, monthSums};
    if (!copies.contains(key)) {
        const QString code = QStringLiteral("F%1").arg(copies.size(), 2, 10, QLatin1Char('0'));
        const QString file = companyFile(code, bench::benchFolder());
        if (!QFile::copy(bench::benchCompanyFile(shape, enciphered), file))
            std::abort();
        if (!monthSums) {
            TSQLITEDATASOURCE db;
            if (!db.CONNECT(file))
                std::abort();
            db.Execute(QStringLiteral("DROP TABLE SaldosMes"));
        }
        copies.insert(key, code);
    }
    return copies.value(key);
}

// One case in a fresh process: the file out of the cache, the company
// opened and one trial balance; prints the seconds and the peak in KiB.
int afterOpenCase(const QStringList& arguments)
{
    if (arguments.size() != 3)
        return 2;
    const QString code = arguments[0];
    const bool quarter = arguments[1] == QLatin1String("1");
    setFileChecks(arguments[2] == QLatin1String("1"));
    bench::dropFromCache(companyFile(code));
    const auto start = std::chrono::steady_clock::now();
    TEMPRESA c;
    if (!openCompany(c, code, true))
        return 3;
    TrialBalanceOptions o = wholeYear(c, 10, 10);
    if (quarter) {
        o.from = c.firstDay().addMonths(3);
        o.to = c.firstDay().addMonths(6).addDays(-1);
    }
    NoProgress progress;
    RecordingListingSink sink;
    writeTrialBalance(sink, o, computeTrialBalance(c, o), progress);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = bench::peakResidentKiB();
    c.CLOSE();
    std::printf("%.6f %ld\n", seconds, peak);
    return sink.entries.isEmpty() ? 4 : 0;
}

struct AfterOpen {
    double seconds = 0;
    double peakMB = 0;
};
// By lines, enciphered, quarter, month sums, checks.
std::map<std::tuple<int, bool, bool, bool, bool>, AfterOpen> afterOpen;

void trialBalanceAfterOpen(benchmark::State& state, const bench::JournalShape& shape)
{
    const bool enciphered = state.range(0) == 1;
    const bool quarter = state.range(1) == 1;
    const bool monthSums = state.range(2) == 1;
    const bool checks = state.range(3) == 1;
    const QString code = coldCopy(shape, enciphered, monthSums);
    std::vector<double> seconds;
    AfterOpen figures;
    for (auto _ : state) {
        const QStringList answer = bench::runFreshCase({code, quarter ? QStringLiteral("1") : QStringLiteral("0"),
                                                         checks ? QStringLiteral("1") : QStringLiteral("0")})
                                       .split(u' ');
        if (answer.size() != 2) {
            state.SkipWithError("the case failed");
            return;
        }
        seconds.push_back(answer[0].toDouble());
        figures.peakMB = std::max(figures.peakMB, answer[1].toDouble() / 1024.0);
        state.SetIterationTime(seconds.back());
    }
    // A cold read's time varies with what else the disk serves: the median.
    std::sort(seconds.begin(), seconds.end());
    figures.seconds = seconds[seconds.size() / 2];
    state.counters["median_ms"] = figures.seconds * 1000;
    state.counters["peak_MB"] = figures.peakMB;
    afterOpen[{shape.lines, enciphered, quarter, monthSums, checks}] = figures;
}

void BM_TrialBalanceAfterOpen(benchmark::State& state)
{
    trialBalanceAfterOpen(state, kShape);
}

void BM_TrialBalanceAfterOpen3M(benchmark::State& state)
{
    trialBalanceAfterOpen(state, bench::JournalShape{3000000});
}

// What a user meets first: the year's trial balance after opening a
// million-line company, plain and enciphered.
void firstReportBounds()
{
    const auto plain = afterOpen.find({1000000, false, false, true, true});
    const auto enciphered = afterOpen.find({1000000, true, false, true, true});
    if (plain == afterOpen.end() && enciphered == afterOpen.end())
        return;
    if (plain != afterOpen.end())
        bench::bounds().atMost("first trial balance after opening, plain", plain->second.seconds * 1000, 50, " ms");
    if (plain == afterOpen.end() || enciphered == afterOpen.end()) {
        bench::bounds().missing("first trial balance after opening, enciphered / plain");
        return;
    }
    std::printf("first trial balance after opening, enciphered / plain: %.2f\n",
                enciphered->second.seconds / plain->second.seconds);
    bench::bounds().atMost("first trial balance after opening, enciphered / plain",
                           enciphered->second.seconds / plain->second.seconds, 1.3);
}

void afterOpenSummary()
{
    for (const int lines : {1000000, 3000000}) {
        for (const bool enciphered : {false, true})
            for (const bool quarter : {false, true}) {
                const auto checked = afterOpen.find({lines, enciphered, quarter, true, true});
                const auto unchecked = afterOpen.find({lines, enciphered, quarter, true, false});
                const std::string name = "trial balance after opening, " + std::to_string(lines) + " lines, "
                                         + (enciphered ? "enciphered" : "plain") + (quarter ? ", a quarter" : ", the year");
                // A case that ran without its pair (a filter, or its run failed) misses.
                if (checked == afterOpen.end() && unchecked == afterOpen.end())
                    continue;
                if (checked == afterOpen.end() || unchecked == afterOpen.end()) {
                    bench::bounds().missing(name);
                    continue;
                }
                std::printf("%s: %.3f s, peak %.1f MB; without the checks %.3f s, peak %.1f MB\n", name.c_str(),
                            checked->second.seconds, checked->second.peakMB, unchecked->second.seconds,
                            unchecked->second.peakMB);
                bench::bounds().atMost(name, checked->second.seconds * 1000, lines > 1000000 ? 900 : 300, " ms");
                bench::bounds().atMost(name + " / without the checks", checked->second.seconds / unchecked->second.seconds, 2);
                bench::bounds().atMost(name + ", peak memory", checked->second.peakMB, 64, " MB");
            }
    }
    firstReportBounds();
}

}  // namespace

BENCHMARK(BM_TrialBalanceAfterOpen)
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 0}, {1, 0}})
    ->ArgNames({"enciphered", "quarter", "month_sums", "checks"})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceGroupBy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalanceLevel10)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalanceLevels10To1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalanceConsolidated)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfitLoss)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalSummaryLevel3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("LODRIX_BENCH_3M"))
        benchmark::RegisterBenchmark("BM_TrialBalanceAfterOpen3M", BM_TrialBalanceAfterOpen3M)
            ->ArgsProduct({{0, 1}, {0, 1}, {1, 0}, {1, 0}})
            ->ArgNames({"enciphered", "quarter", "month_sums", "checks"})
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return bench::runCompanyBenchmarks(argc, argv, afterOpenSummary, afterOpenCase);
}
