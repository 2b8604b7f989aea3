// The journal on a company of 1,000,000 lines made by the year generator:
// saving a two-line entry (numbering, triggers, audit and log included),
// inserting a line at the top of a 200-line entry, and the next and previous
// entries from the end of the journal. The generator's own time and peak
// memory for the million lines are measured first. The company lives in
// /dev/shm when there is one, so the figures are the program's and not the
// disk's flushes.
#include "books/bookcodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "journal/entrymodel.h"
#include "journal/invariants.h"
#include "platform/error.h"
#include "yeargen.h"

#include "peakmemory.h"
#include "support/benchcompany.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

using namespace lodrix;

namespace {

// The number of lines generateYear is asked for; BM_GenerateMillionLines reads the count back from
// Diario into its lines counter.
constexpr qint64 kLines = 1000000;

using bench::peakResidentKiB;
using bench::resetPeakResident;

// Shared by every benchmark in the file. Declared before company, so at static destruction company
// goes first and the directory is removed after it.
std::unique_ptr<QTemporaryDir> folder;
std::unique_ptr<TEMPRESA> company;

// The million-line company, made once: the first benchmark measures it.
TEMPRESA& bigCompany()
{
    // Only the first call builds the company. Every later call returns it as it is, so entries
    // saved by earlier benchmarks stay in it.
    if (company)
        return *company;
    // QTemporaryDir replaces the trailing XXXXXX with a unique name and removes the directory when
    // folder is destroyed.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/lodrix-bench-XXXXXX")
                                                                    : QDir::tempPath() + QStringLiteral("/lodrix-bench-XXXXXX");
    folder = std::make_unique<QTemporaryDir>(base);
    qputenv("LODRIX_DIR", folder->path().toLocal8Bit());
    // A failure to create or open the company aborts the whole run, since no benchmark can go on
    // without it.
    if (!createCompanyFile(QStringLiteral("BEN"), QStringLiteral("Banco de pruebas"), 2024, QStringLiteral("S"),
                           folder->path()).isDone())
        std::abort();
    company = std::make_unique<TEMPRESA>();
    if (!openCompany(*company, QStringLiteral("BEN"), true))
        std::abort();
    YearOptions options;
    options.lines = kLines;
    options.seed = 11;
    generateYear(*company, options);
    return *company;
}

void BM_GenerateMillionLines(benchmark::State& state)
{
    // With Iterations(1) the body runs once and pays for the generation. The peak is reset first
    // so it covers only that work; a second iteration would just return the cached company.
    for (auto _ : state) {
        resetPeakResident();
        bigCompany();
    }
    state.counters["peak_MiB"] = double(peakResidentKiB()) / 1024.0;
    state.counters["lines"] = double(company->database()->QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt());
}

void BM_InvariantCheckMillionLines(benchmark::State& state)
{
    TEMPRESA& c = bigCompany();
    for (auto _ : state) {
        const QStringList findings = checkBookInvariants(*c.database());
        if (!findings.isEmpty())
            state.SkipWithError("the generated books break an invariant");
    }
}

// Puts the amount on Debe for a debit line and on Haber for a credit line, leaving the other side
// at its default; modif is set on every line built here.
JournalLine benchLine(const char* cuenta, bool debe, qint64 cents)
{
    JournalLine l;
    l.Cuenta = QString::fromLatin1(cuenta);
    l.side = debe ? Side::Debit : Side::Credit;
    (debe ? l.Debe : l.Haber) = Amount::fromCents(cents);
    l.Concepto = QStringLiteral("Pago d'una factura de Peña");
    l.modif = true;
    return l;
}

void BM_SaveEntryOnMillionLines(benchmark::State& state)
{
    TEMPRESA& c = bigCompany();
    for (auto _ : state) {
        // Each iteration builds a fresh model and saves one balanced entry: 12345 cents debited to
        // 6290000000 and the same credited to 5720000000.
        EntryModel m(c);
        m.Load(QDate(2024, 7, 1), QStringLiteral("??????"));
        m.lines() = {benchLine("6290000000", true, 12345), benchLine("5720000000", false, 12345)};
        m.lines()[0].Apunte = QStringLiteral("000002");
        m.lines()[1].Apunte = QStringLiteral("000004");
        // The lines were assigned directly, so the totals are recomputed before saving.
        m.recomputeTotals();
        m.setModificado(true);
        if (!m.BtnSaveClick().isDone())
            state.SkipWithError("the save failed");
    }
}

void BM_InsertAtTopOf200Lines(benchmark::State& state)
{
    TEMPRESA& c = bigCompany();
    EntryModel m(c);
    m.Load(QDate(2024, 8, 1), QStringLiteral("??????"));
    // 100 pairs of 100 + i cents, with i from 0 to 99, give 200 lines whose debits and credits
    // match pair by pair.
    for (int i = 0; i < 100; ++i) {
        m.lines() << benchLine("6290000000", true, 100 + i) << benchLine("5720000000", false, 100 + i);
    }
    for (int i = 0; i < m.lineCount(); ++i)
        m.lines()[i].Apunte = sixDigits(2 * (i + 1));
    m.recomputeTotals();
    m.setModificado(true);
    // This save is outside the timed loop and its result is not checked.
    m.BtnSaveClick(true);
    for (auto _ : state) {
        LineCells cells{QStringLiteral("6290000000"), QStringLiteral("D"), QStringLiteral("Arriba"), {}, {}, {}, {}};
        m.SaveLin(0, 2, cells);
        if (!m.BtnSaveClick(true).isDone())
            state.SkipWithError("the save failed");
    }
    state.counters["lines"] = m.lineCount();
}

void BM_SiguienteAnteriorAtTheEnd(benchmark::State& state)
{
    TEMPRESA& c = bigCompany();
    EntryModel m(c);
    m.Siguiente(true);
    m.Anterior();
    // Each iteration steps forward and back once, so the model keeps moving between the same two
    // entries; either step failing marks the run as errored.
    for (auto _ : state) {
        if (!m.Siguiente() || !m.Anterior())
            state.SkipWithError("no neighbouring entry");
    }
}

}  // namespace

// Registered first so that, in an unfiltered run, generation is timed here and not inside a later
// benchmark's first call to bigCompany.
BENCHMARK(BM_GenerateMillionLines)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_InvariantCheckMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveEntryOnMillionLines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_InsertAtTopOf200Lines)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_SiguienteAnteriorAtTheEnd)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The callback closes the company before releasing it; the null check covers runs where no
    // benchmark built it.
    return bench::runCompanyBenchmarks(argc, argv, [] {
        if (company)
            company->CLOSE();
        company.reset();
    });
}
