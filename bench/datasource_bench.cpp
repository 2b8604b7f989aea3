// Inserting and reading back 100,000 rows in a plain and an enciphered
// company file; the ratio enciphered/plain is printed at the end.
#include "core/tsqlitedatasource.h"
#include "platform/sqldataset.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>

using namespace lodrix;

namespace {

constexpr int kRows = 100000;
// Mean seconds per run under "plain" or "enciphered". main prints the ratio only when both entries
// are present.
std::map<std::string, double> secondsPerRun;

// Creates the table and inserts kRows rows in one transaction. The dates cycle over 365 days, four
// rows share each entry number (row 9 gets 000002), and the accounts cycle over 1000 codes.
void fill(TSQLITEDATASOURCE& db)
{
    db.Execute(QStringLiteral("CREATE TABLE Diario (Fecha DATE, Asiento VARCHAR(6), Cuenta VARCHAR(10), "
                              "Concepto VARCHAR(40), Debe CURRENCY(13,2), Haber CURRENCY(13,2))"));
    db.BeginTrans();
    for (int i = 0; i < kRows; ++i)
        db.Execute(QStringLiteral("INSERT INTO Diario VALUES (?,?,?,?,?,?)"),
                   {Value(QDate(2024, 1, 1).addDays(i % 365)), Value(QString::number(i / 4).rightJustified(6, u'0')),
                    Value(QStringLiteral("4300000%1").arg(i % 1000, 3, 10, QLatin1Char('0'))),
                    Value(QStringLiteral("Factura nº %1 de compañía").arg(i)), Value((i % 997) * 1.25), Value(0.0)});
    db.CommitTrans();
}

void run(benchmark::State& state, bool enciphered)
{
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        // A new temporary folder and data source each iteration, so every run fills an empty file.
        // The folder goes away when it leaves scope.
        QTemporaryDir dir;
        TSQLITEDATASOURCE db;
        db.CONNECT(dir.filePath(QStringLiteral("Conta001.db")));
        // Encryption is switched on right after connecting and before any statement runs.
        if (enciphered)
            db.ENCRYPT();
        // The timing covers only the inserts and the read back, not the connecting.
        const auto start = std::chrono::steady_clock::now();
        fill(db);
        auto ds = db.OPENQUERY(QStringLiteral("SELECT * FROM Diario"));
        // Using RecCount keeps the query's result from being optimised away.
        benchmark::DoNotOptimize(ds->RecCount());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    // runs is never zero here because the iterations are fixed at 3.
    secondsPerRun[enciphered ? "enciphered" : "plain"] = total / runs;
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_InsertAndReadPlain(benchmark::State& state) { run(state, false); }
void BM_InsertAndReadEnciphered(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_InsertAndReadPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertAndReadEnciphered)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (secondsPerRun.count("plain") && secondsPerRun.count("enciphered"))
        std::printf("enciphered/plain: %.2f\n", secondsPerRun["enciphered"] / secondsPerRun["plain"]);
    return 0;
}
