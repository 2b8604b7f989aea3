// A new company copied from a company of the 1990 plan with 20,000
// subaccounts, with and without the adaptation to the 2008 plan; the copy
// alone is the baseline. The adaptation converts each account and
// subaccount by itself, so its cost grows with the size of the chart.
#include "accounts/charts/pgc2008.h"
#include "core/companycodes.h"
#include "core/crearficheros.h"
#include "core/tsqlitedatasource.h"
#include "lifecycle/companycopy.h"
#include "lifecycle/newcompany.h"
#include "lifecycle/pgcadaptation.h"
#include "lifecycle/steplog.h"
#include "support/benchcompany.h"

#include "peakmemory.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace lodrix;
using namespace lodrix::bench;

namespace {

// The loop in makeSource runs this many times, and the subaccount rate is reported against it, but
// a code cut to 10 characters that repeats an earlier one is skipped by INSERT OR IGNORE, so the
// table can hold fewer.
constexpr int kSubaccounts = 20000;

// Discards the build's progress messages so that building companies prints nothing during the
// runs.
class SilentProgress : public BuildProgress {
public:
    void write(const QString&) override {}
};

// Seconds are summed over the runs and then divided into a mean; peakMB keeps the highest peak
// seen in any run.
struct Measure {
    double seconds = 0;
    double peakMB = 0;
};
// Keyed "copy" and "adapt" by run, and read by main's summary after every benchmark has finished.
std::map<std::string, Measure> measures;

// One folder for the whole process, holding both the source company and the new one, and removed
// when the program ends.
QTemporaryDir& work()
{
    static QTemporaryDir dir;
    return dir;
}

bool build(const QString& code, int year)
{
    SilentProgress progress;
    return buildNewCompany(NewCompanyFields{code, QStringLiteral("Empresa ") + code, true, year, false}, QString(), progress,
                           work().path());
}

// Subaccounts spread over every 1990 account the conversion knows.
bool makeSource()
{
    // The source company is built for 2007 with the 1990 plan, so that there is something to
    // adapt.
    if (!build(QStringLiteral("001"), 2007))
        return false;
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(companyFile(QStringLiteral("001"), work().path())))
        return false;
    const QList<CorrespondenceRow>& rows = PGC2008CONVERTIR();
    // A single transaction around all the inserts.
    db.BeginTrans();
    for (const CorrespondenceRow& row : rows)
        db.Execute(QStringLiteral("INSERT OR IGNORE INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,?,'D')"),
                   {Value(row.code1990), Value(QStringLiteral("Cuenta ") + row.code1990)});
    for (int i = 0; i < kSubaccounts; ++i) {
        // The subaccounts cycle through the conversion rows; an account of 3 characters with i =
        // 57 gives the account followed by 0000057.
        const QString account = rows[i % rows.size()].code1990;
        const QString code = account + QString::number(i).rightJustified(10 - account.size(), u'0');
        db.Execute(QStringLiteral("INSERT OR IGNORE INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,?,'D')"),
                   {Value(code.left(10)), Value(QStringLiteral("Subcuenta ") + QString::number(i))});
    }
    db.CommitTrans();
    return true;
}

void run(benchmark::State& state, bool adapt)
{
    // Static, so the source is built once for both benchmarks, and a failure is remembered by each
    // of them.
    static const bool sourceMade = makeSource();
    if (!sourceMade) {
        state.SkipWithError("the source company could not be built");
        return;
    }
    Measure total;
    int runs = 0;
    for (auto _ : state) {
        // The previous run's company 005 is deleted so that each run builds a fresh one; this
        // build stays outside the timing.
        QFile::remove(companyFile(QStringLiteral("005"), work().path()));
        if (!build(QStringLiteral("005"), 2012)) {
            state.SkipWithError("the new company could not be built");
            return;
        }
        TSQLITEDATASOURCE db;
        db.CONNECT(companyFile(QStringLiteral("005"), work().path()));
        StepLog log;
        // The peak is reset and the clock started just before the copy, so only the copy and the
        // adaptation are measured.
        resetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        const bool copied = copyFromCompany(db, CompanyCopy{QStringLiteral("005"), QStringLiteral("001"), work().path()}, log).succeeded;
        // Without adaptation this is true and adaptTo2008Plan is never called.
        const bool adapted = !adapt || adaptTo2008Plan(db, true, log);
        total.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total.peakMB = std::max(total.peakMB, peakResidentKiB() / 1024.0);
        ++runs;
        if (!copied || !adapted)
            state.SkipWithError("the copy failed");
    }
    // With Iterations(3), runs of 2.1, 2.0 and 1.9 s give a mean of 2.0 s.
    total.seconds /= runs;
    measures[adapt ? "adapt" : "copy"] = total;
    // The rate is reported per subaccount of the source.
    state.SetItemsProcessed(state.iterations() * kSubaccounts);
}

void BM_Copy(benchmark::State& state) { run(state, false); }
void BM_CopyAndAdapt(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyAndAdapt)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // The summary prints only when both cases ran; with copy at 2.0 s and adapt at 5.0 s it shows
    // 2.5 x.
    return lodrix::bench::runCompanyBenchmarks(argc, argv, [] {
        if (measures.count("copy") && measures.count("adapt"))
            std::printf("copy of %d subaccounts: %.2f s; with the adaptation to the 2008 plan: %.2f s, %.1f x the copy, "
                        "peak memory %.1f MB\n",
                        kSubaccounts, measures["copy"].seconds, measures["adapt"].seconds,
                        measures["adapt"].seconds / measures["copy"].seconds, measures["adapt"].peakMB);
    });
}
