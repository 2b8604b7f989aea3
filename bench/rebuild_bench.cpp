// Rebuilding a company of 500,000 journal lines into the current schema,
// plain and enciphered, against copying the same file as the baseline. The
// peak memory of each rebuild is printed with the ratios.
#include "core/crearficheros.h"
#include "core/schema.h"
#include "core/sqlerrorhook.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"

#include "peakmemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

using namespace lodrix;

namespace {

constexpr int kJournalLines = 500000;
constexpr int kSubaccounts = 1000;

class SilentProgress : public BuildProgress {
public:
    void write(const QString&) override {}
};

struct Measure {
    double seconds = 0;
    long peakKiB = 0;
};
std::map<std::string, Measure> measures;

using bench::peakResidentKiB;
using bench::resetPeakResident;

QString subaccount(int i)
{
    return QStringLiteral("4300%1").arg(i % kSubaccounts, 6, 10, QLatin1Char('0'));
}

// A company of the current schema whose journal holds the lines, built once
// per kind and copied for each run.
QString makeCompany(const QTemporaryDir& dir, bool enciphered)
{
    const QString code = enciphered ? QStringLiteral("001") : QStringLiteral("AAA");
    SilentProgress progress;
    if (!CREARFICHEROS(CompanyBuild{code, kSchemaVersion, false, dir.path()}, progress))
        return {};
    const QString file = dir.filePath(companyFileName(code));
    TSQLITEDATASOURCE db;
    db.CONNECT(file);
    if (enciphered)
        db.ENCRYPT();
    db.BeginTrans();
    for (int i = 0; i < kSubaccounts; ++i)
        db.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,NIF,Ctrl347) VALUES(?,?,?,'S')"),
                   {Value(subaccount(i)), Value(QStringLiteral("Cliente nº %1, S.L.").arg(i)),
                    Value(QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0')))});
    for (int i = 0; i < kJournalLines; ++i)
        db.Execute(QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,NumDoc) "
                                  "VALUES(?,?,?,?,?,?,?,?,?)"),
                   {Value(QDate(2024, 1, 1).addDays((i / 4) % 366)),
                    Value(QStringLiteral("%1").arg(i / 4 + 1, 6, 10, QLatin1Char('0'))),
                    Value(QStringLiteral("%1").arg((i % 4 + 1) * 2, 6, 10, QLatin1Char('0'))), Value(subaccount(i)),
                    Value(i % 2 ? QStringLiteral("H") : QStringLiteral("D")),
                    Value(QStringLiteral("Factura %1 de compañía").arg(i / 4)), Value(i % 2 ? 0.0 : (i % 997) * 1.25),
                    Value(i % 2 ? ((i - 1) % 997) * 1.25 : 0.0), Value(QStringLiteral("F-%1").arg(i / 4))});
    // The journal's own log rows would double the copy; a company keeps its
    // log trimmed.
    db.Execute(QStringLiteral("DELETE FROM Log"));
    db.CommitTrans();
    db.Execute(QStringLiteral("VACUUM"));
    return file;
}

void run(benchmark::State& state, bool enciphered, bool rebuild)
{
    QTemporaryDir source;
    QTemporaryDir work;
    const QString master = makeCompany(source, enciphered);
    if (master.isEmpty()) {
        state.SkipWithError("the company could not be built");
        return;
    }
    const QString code = enciphered ? QStringLiteral("001") : QStringLiteral("AAA");
    const QString target = work.filePath(companyFileName(code));
    const QString copy = work.filePath(QStringLiteral("copia.db"));
    Measure total;
    int runs = 0;
    for (auto _ : state) {
        QFile::remove(target);
        QFile::remove(copy);
        QFile::copy(master, target);
        resetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        bool ok;
        if (rebuild) {
            SilentProgress progress;
            ok = CREARFICHEROS(CompanyBuild{code, kSchemaVersion, false, work.path()}, progress);
        } else {
            ok = QFile::copy(target, copy);
        }
        total.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total.peakKiB = std::max(total.peakKiB, peakResidentKiB());
        ++runs;
        if (!ok)
            state.SkipWithError("the run failed");
    }
    total.seconds /= runs;
    measures[std::string(rebuild ? "rebuild" : "copy") + (enciphered ? " enciphered" : " plain")] = total;
    state.SetItemsProcessed(state.iterations() * kJournalLines);
}

void BM_CopyPlain(benchmark::State& state) { run(state, false, false); }
void BM_RebuildPlain(benchmark::State& state) { run(state, false, true); }
void BM_CopyEnciphered(benchmark::State& state) { run(state, true, false); }
void BM_RebuildEnciphered(benchmark::State& state) { run(state, true, true); }

BENCHMARK(BM_CopyPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RebuildPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyEnciphered)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RebuildEnciphered)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setSqlErrorWindow([] {
        if (OSQLERROR())
            std::fprintf(stderr, "%s\n", qPrintable(OSQLERROR()->description()));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const char* kind : {"plain", "enciphered"}) {
        const std::string rebuild = std::string("rebuild ") + kind;
        const std::string copy = std::string("copy ") + kind;
        if (!measures.count(rebuild) || !measures.count(copy))
            continue;
        std::printf("%s: %.2f s for %d journal lines, %.1f x a file copy, peak memory %ld KiB\n", rebuild.c_str(),
                    measures[rebuild].seconds, kJournalLines, measures[rebuild].seconds / measures[copy].seconds,
                    measures[rebuild].peakKiB);
    }
    return 0;
}
