// The import of a foreign company's journal table of 250,000 and of
// 1,000,000 records into an empty company: time and peak memory (flat: the
// table is read record by record), beside the time of reading the table
// alone.
#include "imports/pelvadoroimport.h"
#include "platform/dbfreader.h"

#include "measure.h"
#include "support/benchcompany.h"
#include "support/importbench.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <map>
#include <string>

using namespace lodrix;

namespace {

// Only the plain company's imports are stored in imports; reads holds the times for reading the
// table alone, keyed by record count.
std::map<int, bench::Measure> imports, reads;
// Filled by BM_ImportJournal, one map for plain companies and one for enciphered ones, and printed
// by main.
std::map<int, bench::ImportAgainstFloor> floors, encipheredFloors;

QString folderFor(int records)
{
    return bench::importSourceFolder(QStringLiteral("pelvadoro"), records);
}

// Little-endian: 0x1234 is stored as 0x34 followed by 0x12.
void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// A CONFIG table and a DIARIO table of balanced two-line entries, written
// record by record.
void writeTables(const QString& dir, int records)
{
    // The tables are written once per folder and reused by every later benchmark and run; only the
    // journal file is checked.
    if (QFile::exists(dir + QStringLiteral("/DIARIO01.DAT")))
        return;
    // Each table is a 32-byte header, one 32-byte descriptor per field, a 0x0D byte, the records,
    // and a final 0x1A; if the file cannot be opened the program aborts.
    auto table = [](const QString& path, const QList<std::pair<QByteArray, int>>& fields, int count, auto record) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray head(32, '\0');
        head[0] = 0x03;
        // The 1 counts each record's leading byte, which the records fill with a space; CONFIG
        // gives 1 + 30 + 8 = 39.
        int length = 1;
        for (const auto& fl : fields)
            length += fl.second;
        for (int i = 0; i < 4; ++i)
            head[4 + i] = char((quint32(count) >> (8 * i)) & 0xFF);
        // The header length is 32 plus 32 per field plus the terminator, so the journal's 8 fields
        // give 289.
        put16(head, 8, 32 + 32 * int(fields.size()) + 1);
        put16(head, 10, length);
        for (const auto& [name, width] : fields) {
            QByteArray d(32, '\0');
            d.replace(0, name.size(), name);
            // DEBE and HABER are numeric with 2 decimals, FECHA is a date, and every other field
            // is character.
            d[11] = name == "DEBE" || name == "HABER" ? 'N' : name == "FECHA" ? 'D' : 'C';
            d[16] = char(width);
            d[17] = char(name == "DEBE" || name == "HABER" ? 2 : 0);
            head += d;
        }
        head += char(0x0D);
        f.write(head);
        for (int i = 0; i < count; ++i)
            f.write(record(i));
        f.write("\x1A", 1);
    };
    table(dir + QStringLiteral("/CONFIG01.DAT"), {{"NOMBRE", 30}, {"FECHA", 8}}, 1,
          [](int) { return QByteArray(" Importada                     20240101"); });
    table(dir + QStringLiteral("/DIARIO01.DAT"),
          {{"FECHA", 8}, {"ASIENTO", 6}, {"APUNTE", 6}, {"CUENTA", 10}, {"D_H", 1}, {"CONCEPTO", 30}, {"DEBE", 12},
           {"HABER", 12}},
          records, [](int i) {
              const bool debe = i % 2 == 0;
              QByteArray r = " 20240315";
              r += QByteArray::number(i / 2 + 1).rightJustified(6, '0');
              r += QByteArray::number(i % 2 + 1).rightJustified(6, '0');
              r += debe ? "5720000000D" : "7000000000H";
              r += QByteArray("Venta de mercader\x8D" "as").leftJustified(30, ' ');
              // Both lines of an entry carry the same amount, so each entry balances; i = 5 gives
              // 102.25.
              const QByteArray amount = QByteArray::number(100 + i / 2 % 900) + ".25";
              r += (debe ? amount : QByteArray()).rightJustified(12, ' ');
              r += (debe ? QByteArray() : amount).rightJustified(12, ' ');
              return r;
          });
}

void BM_ReadTable(benchmark::State& state)
{
    const int records = int(state.range(0));
    const QString dir = folderFor(records);
    writeTables(dir, records);
    reads[records] = bench::measureRuns(state, [&] {
        DbfReader t;
        if (t.open(dir + QStringLiteral("/DIARIO01.DAT")) != DbfReader::OpenResult::Ok)
            std::abort();
        qint64 sum = 0;
        // The sizes are summed only so that the reads cannot be optimized away.
        while (t.next())
            sum += t.raw(3).size() + t.number(6).size() + t.date(0).size();
        benchmark::DoNotOptimize(sum);
    });
}

void BM_ImportJournal(benchmark::State& state)
{
    const int records = int(state.range(0));
    const bool enciphered = state.range(1) != 0;
    // The figures are written straight into the map entry for this size and cipher.
    auto& figures = (enciphered ? encipheredFloors : floors)[records];
    const QString dir = folderFor(records);
    writeTables(dir, records);
    std::unique_ptr<TEMPRESA> company;
    const bench::Measure measured = bench::measureRuns(state, [&] {
        // Creating the company is left out of the timing, so that only the import is counted.
        state.PauseTiming();
        company = bench::newImportCompany(QStringLiteral("P"), enciphered);
        state.ResumeTiming();
        figures = bench::measureImport([&] {
            PelvadoroMonitor quiet;
            PelvadoroImport import(*company, dir + QStringLiteral("/CONFIG01.DAT"), quiet);
            import.openTables();
            if (import.run() == PelvadoroImport::Outcome::Cancelled)
                std::abort();
        });
    });
    if (!enciphered)
        imports[records] = measured;
    // The floor is measured after the import, on the company that was just imported.
    figures.floorSeconds = bench::bareInsertSeconds(*company, enciphered);
}

// One run for each size, because each run reads or imports the whole table.
BENCHMARK(BM_ReadTable)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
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
    return bench::runCompanyBenchmarks(argc, argv, [] {
        bench::printImportSummary("table", imports, reads);
        bench::printFloors("Pelvadoro journal table", floors, encipheredFloors);
    });
}
