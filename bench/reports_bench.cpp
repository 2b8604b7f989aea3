// The reports on companies of 1,000,000 generated lines, a plain one and an
// enciphered one: the trial balance at level 10 and at levels 10 to 1, the
// two companies consolidated, the summarized journal at level 3, the
// profit and loss account and the small-company balance sheet of a format
// file (with its stock regularization, the stock as in the books). Each runs beside the bare
// "SELECT Cuenta, Sum(Debe), Sum(Haber) FROM Diario GROUP BY Cuenta" on the
// same file, the floor every report here stands on.
#include "core/empresa.h"
#include "listing/recordinglistingsink.h"
#include "platform/progress.h"
#include "reports/balancesheet.h"
#include "reports/cuentaresultado.h"
#include "reports/existencias.h"
#include "reports/lstdiarioresumido.h"
#include "reports/sumasaldos.h"

#include "support/benchcompany.h"
#include "support/noprogress.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <cstdlib>
#include <memory>

using namespace lodrix;

namespace {

// Customers and as many suppliers: with the chart's own, about 3,000
// subaccounts.
constexpr bench::JournalShape kShape{1000000, 2900};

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
    o.from = c.DFECHA;
    o.to = c.DFECHAFIN;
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
            c.ODATABASE->QueryArray(QStringLiteral("SELECT Cuenta, Sum(Debe), Sum(Haber) FROM Diario GROUP BY Cuenta")).size());
    state.counters["subaccounts"] = double(c.ODATABASE->QueryValue(QStringLiteral("SELECT count(*) FROM Subcuentas")).toInt());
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
    o.from = c.DFECHA;
    o.to = c.DFECHAFIN;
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
            StockSimulation(f, *c.ODATABASE, false, false, StockAccounts::of(c)).run(stockRows(c));
        };
        RecordingListingSink sink;
        Imprimir(sink, f, format, c, {c.DFECHA, c.DFECHAFIN, nullptr}, progress);
        benchmark::DoNotOptimize(sink.entries.size());
    }
}

}  // namespace

BENCHMARK(BM_ReferenceGroupBy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalanceLevel10)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalanceLevels10To1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalanceConsolidated)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfitLoss)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalSummaryLevel3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runCompanyBenchmarks(argc, argv);
}
