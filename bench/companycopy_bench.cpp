// Copying the journal and VAT book of a company of 1,000,000 generated
// lines into an empty company of the same year, against the bare
// "INSERT INTO Diario SELECT * FROM" the same source file into the same
// destination, in the same run. Prints the ratio and the peak memory.
#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "lifecycle/companycopier.h"
#include "platform/sqlitedatasource.h"

#include "peakmemory.h"
#include "support/benchcompany.h"
#include "support/noprogress.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

using namespace lodrix;

namespace {

// The journal shape of the source company: kShape.lines is the line count printed at the end. Both
// benchmarks open this same shape with false, so they read identical data.
constexpr bench::JournalShape kShape{1000000, 3000};

// Result of one benchmark: the mean seconds of a run and the largest peak resident memory seen
// over its runs, in MB.
struct Figures {
    double seconds = 0;
    double peakMB = 0;
};
// Keyed by the copier flag given to measure: false for the bare INSERT ... SELECT, true for
// CompanyCopier. main prints only when both keys exist, that is, only when both benchmarks ran.
std::map<bool, Figures> figures;  // copier? -> figures

// The destination company shared by both benchmarks, so the second one reuses the file the first
// opened. main closes and resets it after all runs.
std::unique_ptr<TEMPRESA> company;

// The empty destination, opened once; emptied before every run.
TEMPRESA& destination(const TEMPRESA& source)
{
    // Created on the first call only. Later calls ignore source and return the same company, so
    // every source must be of the same year.
    if (!company) {
        const QString code = QStringLiteral("D00");
        // The file is created only when it is not there yet, with the source's year so the copied
        // dates fall in its year. Any failure to create or open it aborts the whole run.
        if (!companyFileExists(code)
            && !createCompanyFile(code, QStringLiteral("Destino"), source.firstDay().year(), QStringLiteral("S")).isDone())
            std::abort();
        company = std::make_unique<TEMPRESA>();
        if (!openCompany(*company, code, true))
            std::abort();
    }
    return *company;
}

// Only the journal and the VAT book are cleared; every other table keeps its rows from run to run.
void emptyBooks(TEMPRESA& c)
{
    c.database()->Execute(QStringLiteral("DELETE FROM Diario"));
    c.database()->Execute(QStringLiteral("DELETE FROM LibroIva"));
}

// Times body once per iteration with its own steady clock, keeps the emptying outside the timing,
// and records the mean over the runs and the highest peak of any run.
template <typename Body>
void measure(benchmark::State& state, bool copier, TEMPRESA& target, Body body)
{
    Figures f;
    int runs = 0;
    for (auto _ : state) {
        // Resetting the peak after the emptying makes each reading cover body alone.
        state.PauseTiming();
        emptyBooks(target);
        bench::resetPeakResident();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        body();
        f.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.peakMB = std::max(f.peakMB, bench::peakResidentKiB() / 1024.0);
        ++runs;
    }
    // With no iterations seconds stays 0 rather than dividing by zero.
    if (runs)
        f.seconds /= runs;
    state.counters["peak_MB"] = f.peakMB;
    // Journal rows left by the last run, shown beside the time so a short copy is visible.
    state.counters["lines"] = double(target.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt());
    figures[copier] = f;
}

void BM_BareInsertSelect(benchmark::State& state)
{
    TEMPRESA& source = bench::openBenchCompany(kShape, false);
    TEMPRESA& target = destination(source);
    SqliteDataSource& db = *target.database();
    // The source file is attached under the alias CopySource so that one statement can read it. It
    // stays attached for every iteration and is detached after measure returns.
    db.Execute(QStringLiteral("ATTACH DATABASE ? AS CopySource"), {Value(bench::benchCompanyFile(kShape, false))});
    measure(state, false, target, [&] {
        // One transaction per run, so all the inserted rows are committed once.
        db.BeginTrans();
        db.Execute(QStringLiteral("INSERT INTO Diario SELECT * FROM CopySource.Diario"));
        db.CommitTrans();
    });
    db.Execute(QStringLiteral("DETACH DATABASE CopySource"));
}

void BM_CompanyCopier(benchmark::State& state)
{
    TEMPRESA& source = bench::openBenchCompany(kShape, false);
    TEMPRESA& target = destination(source);
    CopyRequest request;
    // Every item is switched off, then only the journal is switched on.
    request.items.fill(false);
    request.items[int(CopyItem::Diario)] = true;
    // Every run copies the same source again into the emptied destination.
    request.repeatConfirmed = true;
    bench::NoProgress progress;
    bool ok = true;
    qint64 errors = 0;
    measure(state, true, target, [&] {
        // A new copier for each run, built inside the timed body, so its construction is timed
        // too.
        CompanyCopier copier(target, source, progress);
        const CopyOutcome outcome = copier.run(request);
        // ok stays false once any run fails to commit. Each failure's reason goes to stderr, and
        // the benchmark is marked as failed after all runs.
        ok = ok && outcome.committed;
        if (!outcome.committed)
            std::fprintf(stderr, "not committed%s: %s %s\n", outcome.cancelled ? " (cancelled)" : "",
                         outcome.failure.toUtf8().constData(),
                         outcome.errors.isEmpty() ? "" : outcome.errors.first().toUtf8().constData());
        errors += outcome.errors.size();
    });
    // VAT book rows after the last run, counted beside the journal lines from measure.
    state.counters["invoices"] = double(target.database()->QueryValue(QStringLiteral("SELECT count(*) FROM LibroIva")).toInt());
    state.counters["error_rows"] = double(errors);
    if (!ok)
        state.SkipWithError("the copy was not committed");
}

BENCHMARK(BM_BareInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CompanyCopier)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Runs after the benchmarks: it closes the destination, then prints the copier's time over the
    // bare time; 2 s against 0.5 s prints 4.00 x.
    return bench::runCompanyBenchmarks(argc, argv, [] {
        if (company)
            company->CLOSE();
        company.reset();
        if (figures.count(false) && figures.count(true))
            std::printf("copy of the journal and VAT book of %d lines: %.2f s, %.2f x the bare INSERT ... SELECT (%.2f s); "
                        "peak memory %.1f MB\n",
                        kShape.lines, figures[true].seconds, figures[true].seconds / figures[false].seconds,
                        figures[false].seconds, figures[true].peakMB);
    });
}
