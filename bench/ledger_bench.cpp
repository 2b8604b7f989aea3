// Statements and the general ledger on companies of 1,000,000 generated
// lines, a plain one and an enciphered one: loading the statement of a
// subaccount with 100,000 lines, and the whole ledger written into the
// recording sink, for one company and for both together. The ledger's
// closing balance of every subaccount is checked against an independent
// SQL sum; a difference fails the benchmark. The bare ordered read of the
// lines is the floor they stand on.
#include "core/empresa.h"
#include "listing/recordinglistingsink.h"
#include "reports/accountstatement.h"
#include "reports/ledgerlisting.h"

#include "measure.h"
#include "platform/sqlitedatasource.h"
#include "support/benchcompany.h"
#include "support/noprogress.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <chrono>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <memory>

using namespace lodrix;

namespace {

constexpr bench::JournalShape kShape{1000000};
constexpr int kStatementLines = 100000;

// 0: plain, 1: enciphered; both made once, with the same year.
TEMPRESA& company(int which)
{
    return bench::openBenchCompany(kShape, which == 1);
}

// The busiest subaccount, up to the day its 100,000th line is dated.
StatementRequest busiestStatement(TEMPRESA& c)
{
    SqliteDataSource& db = *c.database();
    StatementRequest r;
    r.cuenta = db.QueryValue(QStringLiteral("SELECT Cuenta FROM Diario GROUP BY Cuenta ORDER BY count(*) DESC LIMIT 1"))
                   .toText();
    r.to = db.QueryValue(QStringLiteral("SELECT Fecha FROM Diario WHERE Cuenta=? ORDER BY Fecha LIMIT 1 OFFSET ?"), Value(),
                         {Value(r.cuenta), Value(kStatementLines - 1)})
               .toDate();
    return r;
}

// Subaccounts whose "Total cuenta" (debit minus credit) differs from the
// sum of their lines in the given companies.
int closingMismatches(const RecordingListingSink& sink, const QList<TEMPRESA*>& sources)
{
    QHash<QString, qint64> expected;
    for (TEMPRESA* c : sources)
        for (const Row& r : c->database()->QueryArray(
                 QStringLiteral("SELECT Cuenta,Sum(Debe*100-Haber*100) FROM Diario GROUP BY Cuenta")))
            expected[r.value(0).toText().trimmed()] += qRound64(r.value(1).toNumber());
    QString code;
    int mismatches = 0;
    int checked = 0;
    for (const auto& e : sink.entries) {
        if (e.kind == RecordingListingSink::Kind::Group) {
            code = e.texts->first().section(u' ', 1, 1);
        } else if (e.kind == RecordingListingSink::Kind::Total) {
            ++checked;
            const qint64 listed = (Amount::fromValue(e.values.at(3)) - Amount::fromValue(e.values.at(4))).cents();
            if (listed != expected.value(code))
                ++mismatches;
        }
    }
    return mismatches + int(std::abs(expected.size() - checked));
}

// The floor of the ledger: its lines in its order, each stepped over and
// nothing read.
void BM_ReferenceOrderedLines(benchmark::State& state)
{
    TEMPRESA& c = company(int(state.range(0)));
    qint64 rows = 0;
    bench::measureRuns(state, [&] {
        rows = 0;
        Statement query(*c.database(),
                        QStringLiteral("SELECT Fecha,Asiento,Concepto,Debe,Haber,Cuenta,Punteo,Apunte FROM Diario "
                                       "WHERE Cuenta<=? ORDER BY Cuenta,Fecha,Asiento,Apunte"),
                        {Value(QStringLiteral("9999999999"))});
        while (query.step())
            ++rows;
    });
    state.counters["lines"] = double(rows);
}

void BM_StatementOf100000Lines(benchmark::State& state)
{
    TEMPRESA& c = company(int(state.range(0)));
    const StatementRequest r = busiestStatement(c);
    qsizetype lines = 0;
    bench::measureRuns(state, [&] { lines = loadStatement(*c.database(), r).lines.size(); });
    state.counters["lines"] = double(lines);
}

void listLedger(benchmark::State& state, TEMPRESA& c, TEMPRESA* second)
{
    LedgerOptions o;
    o.from = c.firstDay();
    o.to = c.lastDay();
    o.ledger = true;
    o.second = second;
    bench::NoProgress progress;
    LedgerTotals totals;
    int mismatches = 0;
    bench::measureRuns(state, [&] {
        RecordingListingSink sink;
        totals = writeLedgerListing(sink, c, o, progress);
        state.PauseTiming();
        mismatches = closingMismatches(sink, second ? QList<TEMPRESA*>{&c, second} : QList<TEMPRESA*>{&c});
        state.ResumeTiming();
    });
    state.counters["lines"] = double(totals.lines);
    state.counters["subaccounts"] = double(totals.subaccounts);
    if (mismatches)
        state.SkipWithError("a closing balance differs from the sum of its lines");
}

void BM_LedgerWholeYear(benchmark::State& state)
{
    listLedger(state, company(int(state.range(0))), nullptr);
}

void BM_LedgerTwoCompanies(benchmark::State& state)
{
    listLedger(state, company(int(state.range(0))), &company(1 - int(state.range(0))));
}

// A sink that keeps nothing: what the ledger itself holds, without the
// rows a recording sink would keep.
struct CountingSink : ListingSink {
    void setHeading(const ListingHeading&) override {}
    void setLegend(const QString&) override {}
    bool isSpreadsheet() const override { return false; }
    void widenMargins(int) override {}
    void AddColumn(const QString&, const QString&, const Value&, const Value&, const QString&, const QString&) override {}
    void AddRow(const ValueList&) override { ++rows; }
    void AddRow() override { ++rows; }
    void AddGroup(const QStringList&) override {}
    void AddTotal(const std::optional<QStringList>&, const ValueList&) override {}
    void Separator() override {}
    void NewPage(const QString&) override {}
    void EndPage() override {}
    void End() override {}
    qint64 rows = 0;
};

struct Growth {
    double seconds = 0;
    double peakMB = 0;    // of the process, the company's page cache included
    double growthMB = 0;  // above what the process held before the listing
};
std::map<std::pair<int, int>, Growth> growth;  // (lines, enciphered) -> figures

// The whole ledger of a year of 100,000, 1,000,000 and 3,000,000 lines: the
// time should grow with the lines and the memory not at all. The second of
// two runs is measured, with the page cache already warm.
void BM_LedgerGrowth(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const bool enciphered = state.range(1) == 1;
    bench::closeBenchCompanies();
    TEMPRESA& c = bench::openBenchCompany({lines}, enciphered);
    LedgerOptions o;
    o.from = c.firstDay();
    o.to = c.lastDay();
    o.ledger = true;
    bench::NoProgress progress;
    Growth g;
    for (auto _ : state) {
        CountingSink sink;
        const long before = bench::residentKiB();
        bench::resetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        writeLedgerListing(sink, c, o, progress);
        g.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        g.peakMB = bench::peakResidentKiB() / 1024.0;
        g.growthMB = (bench::peakResidentKiB() - before) / 1024.0;
        state.counters["rows"] = double(sink.rows);
    }
    growth[{lines, enciphered}] = g;
    state.counters["peak_MB"] = g.peakMB;
    state.counters["growth_MB"] = g.growthMB;
    bench::closeBenchCompanies();
}

void printGrowth()
{
    for (const int enciphered : {0, 1}) {
        const auto at = [&](int lines) { return growth.find({lines, enciphered}); };
        if (at(100000) == growth.end() || at(1000000) == growth.end() || at(3000000) == growth.end())
            continue;
        const Growth& a = at(100000)->second;
        const Growth& b = at(1000000)->second;
        const Growth& c = at(3000000)->second;
        std::printf("whole ledger, %s: 100k %.2f s, 1M %.2f s, 3M %.2f s (3M/1M %.2f x); peak %.0f / %.0f / %.0f MB, "
                    "growth above the open company %.1f / %.1f / %.1f MB\n",
                    enciphered ? "enciphered" : "plain", a.seconds, b.seconds, c.seconds, c.seconds / b.seconds,
                    a.peakMB, b.peakMB, c.peakMB, a.growthMB, b.growthMB, c.growthMB);
    }
}

}  // namespace

BENCHMARK(BM_LedgerGrowth)
    ->ArgsProduct({{100000, 1000000, 3000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ReferenceOrderedLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementOf100000Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerWholeYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LedgerTwoCompanies)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return bench::runCompanyBenchmarks(argc, argv, printGrowth);
}
