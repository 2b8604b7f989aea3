// The import of a Quembra journal dump of 250,000 and of 1,000,000 records
// into an empty company: time and peak memory (flat: the dump is read line
// by line through one bounded buffer), beside the time of reading the dump
// alone.
#include "core/companycodes.h"
#include "core/empresas.h"
#include "core/tsqlitedatasource.h"
#include "imports/quembraimport.h"

#include "measure.h"
#include "support/benchcompany.h"
#include "support/importbench.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstring>
#include <map>
#include <string>

using namespace lodrix;

namespace {

// Keyed by record count. imports keeps only the plain-company runs; reads comes from BM_ReadDump.
std::map<int, bench::Measure> imports, reads;
// The second argument of BM_ImportJournal picks which of the two maps a run fills.
std::map<int, bench::ImportAgainstFloor> floors, encipheredFloors;

QString folderFor(int records)
{
    return bench::importSourceFolder(QStringLiteral("quembra"), records);
}

// Writes v little-endian, low byte first: 0x1234 gives 0x34 at at and 0x12 at at+1. Bits above 16
// are dropped.
void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// Writes a length-prefixed text. Because replace is given t.size() as both the removed length and
// the new length, it overwrites in place and b keeps its size: "Importada" at 16 puts 9 in byte 16
// and the text in bytes 17 to 25.
void putText(QByteArray& b, int at, const QByteArray& t)
{
    b[at] = char(t.size());
    b.replace(at + 1, t.size(), t);
}

// The master file and a journal dump of balanced two-line entries, written
// line by line; the sample company with the accounts the lines use.
void writeFiles(const QString& dir, int records)
{
    // The sample company "---" is made once in the bench folder and reused by every case and size.
    // Failing here aborts, since no import can run without it.
    if (!companyFileExists(QStringLiteral("---"), bench::benchFolder())) {
        if (!createCompanyFile(QStringLiteral("---"), QStringLiteral("Empresa ejemplo"), 2024, QStringLiteral("S"),
                               bench::benchFolder()).isDone())
            std::abort();
        TSQLITEDATASOURCE sample;
        if (!sample.CONNECT(companyFile(QStringLiteral("---"), bench::benchFolder())))
            std::abort();
        sample.Execute(QStringLiteral("INSERT OR IGNORE INTO Cuentas(Codigo,Titulo,Tipo) VALUES('572','Bancos','D'),"
                                      "('700','Ventas','H')"));
    }
    // The master is written before the dump, so a dump already present means this folder's files
    // exist and are reused.
    if (QFile::exists(dir + QStringLiteral("/APUNTE01.$$$")))
        return;
    QByteArray master(64, '\0');
    putText(master, 16, "Importada");
    put16(master, 48, 15706);  // 01/01/2024
    QFile m(dir + QStringLiteral("/MASTER01.CTB"));
    if (!m.open(QIODevice::WriteOnly) || m.write(master) != master.size())
        std::abort();
    QFile f(dir + QStringLiteral("/APUNTE01.$$$"));
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    // Lines come in pairs sharing one entry number: i = 0 and 1 are entry 1 with line numbers 1
    // and 2. The entry number wraps after 60,000 entries while the date moves one day on; i =
    // 120000 gives entry 1 on the base date plus 61.
    for (int i = 0; i < records; ++i) {
        const bool debe = i % 2 == 0;
        QByteArray r(63, '\0');
        put16(r, 0, i % 2 + 1);
        put16(r, 2, (i / 2) % 60000 + 1);
        put16(r, 4, 15706 + 60 + (i / 2) / 60000);
        putText(r, 6, debe ? "5720000000" : "7000000000");
        r[17] = debe ? 'D' : 'H';
        putText(r, 18, "Venta de mercader\x8D" "as");
        // Both lines of an entry use the same amount, debit then credit, so every entry balances:
        // i = 2 and 3 give 100 + 1 + 0.25 = 101.25.
        const double amount = 100 + (i / 2) % 900 + 0.25;
        // The double is copied in the host's byte order into bytes 49 to 56, the last eight of the
        // record.
        std::memcpy(r.data() + 49, &amount, 8);
        // Each dump line is the text "63,", the 63 raw bytes and CRLF. The reader below is built
        // with the same length of 63.
        f.write("63,");
        f.write(r);
        f.write("\r\n");
    }
}

// Each record is decoded and its cents summed, and passing the sum to DoNotOptimize keeps the
// decoding from being optimized away.
void BM_ReadDump(benchmark::State& state)
{
    const int records = int(state.range(0));
    const QString dir = folderFor(records);
    writeFiles(dir, records);
    reads[records] = bench::measureRuns(state, [&] {
        QFile f(dir + QStringLiteral("/APUNTE01.$$$"));
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        QuembraDumpReader reader(f, 63);
        qint64 sum = 0;
        QString why;
        while (reader.next() == QuembraDumpReader::Item::Record)
            sum += decodeQuembraApunte(reader.record(), false, &why)->importe.cents();
        benchmark::DoNotOptimize(sum);
    });
}

// The company is created with timing paused, so only the import is timed. It is kept outside the
// body so that, after the runs, the floor is measured on the same company.
void BM_ImportJournal(benchmark::State& state)
{
    const int records = int(state.range(0));
    const bool enciphered = state.range(1) != 0;
    auto& figures = (enciphered ? encipheredFloors : floors)[records];
    const QString dir = folderFor(records);
    writeFiles(dir, records);
    std::unique_ptr<TEMPRESA> company;
    const bench::Measure measured = bench::measureRuns(state, [&] {
        state.PauseTiming();
        company = bench::newImportCompany(QStringLiteral("Q"), enciphered);
        auto sample = connectSampleCompany();
        if (!sample)
            std::abort();
        state.ResumeTiming();
        figures = bench::measureImport([&] {
            QuembraMonitor quiet;
            QuembraImporter import(*company, *sample, dir + QStringLiteral("/MASTER01.CTB"), QDate(2024, 1, 1), false,
                                   quiet);
            // Only a cancelled import aborts; every other outcome is accepted as a finished run.
            if (import.run() == QuembraImporter::Outcome::Cancelled)
                std::abort();
        });
    });
    if (!enciphered)
        imports[records] = measured;
    figures.floorSeconds = bench::bareInsertSeconds(*company, enciphered);
}

// Enciphered imports run only at 1,000,000 records, so encipheredFloors has no entry for 250,000.
BENCHMARK(BM_ReadDump)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
// The second argument: 1 for an enciphered company.
BENCHMARK(BM_ImportJournal)
    ->Args({250000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    bench::countTempFileWrites();
    // The lambda prints the summaries from the maps the cases fill.
    return bench::runCompanyBenchmarks(argc, argv, [] {
        bench::printImportSummary("dump", imports, reads);
        bench::printFloors("Quembra journal dump", floors, encipheredFloors);
    });
}
