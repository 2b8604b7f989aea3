// The year-end of a company of 1,000,000 generated lines, plain and
// enciphered: the depreciation, profit and loss and closing entries (each
// run removes the previous run's first, as a re-run does) and the opening
// entry in the next company. The bare "SELECT Cuenta, Sum(Debe),
// Sum(Haber) FROM Diario GROUP BY Cuenta" on the same file is the floor:
// the closing reads the journal summed per subaccount three times.
#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/tsqlitedatasource.h"
#include "platform/sqlitedatasource.h"
#include "lifecycle/yearendrun.h"

#include "measure.h"
#include "support/benchcompany.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace lodrix;

namespace {

constexpr bench::JournalShape kShape{1000000};

std::map<std::pair<bool, bool>, bench::Measure> measures;  // (enciphered, closing) -> figures

// The control subaccounts the closing needs, in a company's chart.
void addControlSubaccounts(SqliteDataSource& db)
{
    db.Execute(QStringLiteral("INSERT OR IGNORE INTO Subcuentas(Codigo,Titulo,Tipo) SELECT Perd_Gana,'Resultado','H' FROM Config"));
    db.Execute(QStringLiteral("INSERT OR IGNORE INTO Subcuentas(Codigo,Titulo,Tipo) SELECT PartPend,'Pendientes','D' FROM Config"));
}

// The next year's company of a bench company, linked through `Siguiente`.
bool linkNextCompany(TEMPRESA& c, bool enciphered)
{
    addControlSubaccounts(*c.database());
    const QString code = enciphered ? QStringLiteral("N01") : QStringLiteral("N00");
    if (!companyFileExists(code)) {
        if (!createCompanyFile(code, QStringLiteral("Siguiente"), c.firstDay().year() + 1, QStringLiteral("S")).isDone())
            return false;
        TSQLITEDATASOURCE db;
        if (!db.CONNECT(companyFile(code)))
            return false;
        addControlSubaccounts(db);
    }
    c.database()->Execute(QStringLiteral("UPDATE Config SET Siguiente=?"), {Value(code)});
    return true;
}

void BM_ReferenceGroupBy(benchmark::State& state)
{
    const bool enciphered = state.range(0) == 1;
    TEMPRESA& c = bench::openBenchCompany(kShape, enciphered);
    measures[{enciphered, false}] = bench::measureRuns(state, [&] {
        benchmark::DoNotOptimize(
            c.database()->QueryArray(QStringLiteral("SELECT Cuenta, Sum(Debe), Sum(Haber) FROM Diario GROUP BY Cuenta")).size());
    });
}

void BM_YearEnd(benchmark::State& state)
{
    const bool enciphered = state.range(0) == 1;
    TEMPRESA& c = bench::openBenchCompany(kShape, enciphered);
    if (!linkNextCompany(c, enciphered)) {
        state.SkipWithError("the next company could not be made");
        return;
    }
    YearEndChoices choices;
    for (YearEndStep step : {YearEndStep::Amortizaciones, YearEndStep::PerdidasGanancias, YearEndStep::Cierre,
                             YearEndStep::Apertura})
        choices.set(step, true);
    bool ok = true;
    measures[{enciphered, true}] = bench::measureRuns(state, [&] { ok = runYearEnd(c, choices, {}).isDone() && ok; });
    if (!ok)
        state.SkipWithError("the closing stopped");
    state.counters["lines"] = double(kShape.lines);
}

BENCHMARK(BM_ReferenceGroupBy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_YearEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runCompanyBenchmarks(argc, argv, [] {
        for (bool enciphered : {false, true})
            if (measures.count({enciphered, false}) && measures.count({enciphered, true})) {
                const bench::Measure& floor = measures[{enciphered, false}];
                const bench::Measure& closing = measures[{enciphered, true}];
                std::printf("year-end of %d lines, %s: %.2f s, %.1f x the grouped sum; peak memory %.1f MB\n", kShape.lines,
                            enciphered ? "enciphered" : "plain", closing.seconds, closing.seconds / floor.seconds,
                            closing.peakMB);
            }
    });
}
