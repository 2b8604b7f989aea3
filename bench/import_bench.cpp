// Imports of journal entries into an empty company of 2024:
// - 100,000 generated entries, one in three with an invoice, posted in one
//   transaction, against the floor of inserting the same journal lines with
//   one prepared statement in one transaction;
// - a journal text file of 200,000 and of 400,000 lines read and posted
//   whole, time and peak memory (the larger should take about twice as long);
// - a JSON journal file of 400,000 elements: the memory its import takes
//   over what the process held before, beside the file's size and the
//   company's page cache (the elements are read one at a time, so the
//   growth should stay within about twice the file's size over the cache),
//   each figure in a fresh process of its own, so that no earlier case's
//   freed memory hides the growth.
// Baselines are the medians of three runs in the same run. Bounds: the file
// of 400,000 lines at most 2.5 times the time of 200,000, and the JSON
// import's growth over the page cache at most twice the file's size.
#include "books/bookcodes.h"
#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/transactionguard.h"
#include "imports/dataimport.h"
#include "imports/entryposter.h"
#include "platform/codec.h"
#include "platform/dates.h"
#include "platform/sqlitedatasource.h"
#include "platform/workdir.h"

#include "measure.h"
#include "support/benchcompany.h"
#include "support/bounds.h"
#include "support/freshprocess.h"
#include "support/importbench.h"
#include "support/tempfilewrites.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

using namespace lodrix;

namespace {

constexpr int kEntries = 100000;
constexpr int kThirdParties = 200;

bench::Measure posting, inserting;
std::map<int, bench::Measure> files;  // lines -> figures
struct JsonFigures {
    bench::Measure measure;
    double fileMB = 0, baseMB = 0, cacheMB = 0, companyMB = 0;
    double wholeMB = 0;  // the baseline: the file parsed as one document, nothing posted
};
std::map<int, JsonFigures> jsonFiles;  // elements -> figures
int companies = 0;

// An empty company of its own with its third parties and control subaccounts;
// a fresh case names its own apart from the run's.
std::unique_ptr<TEMPRESA> freshCompany(bool enciphered = false, const QString& prefix = QStringLiteral("I"))
{
    const QString code = prefix + QString::number(companies++).rightJustified(2, QLatin1Char('0'));
    if (!createCompanyFile(code, QStringLiteral("Importada"), 2024, QStringLiteral("S"), bench::benchFolder()).isDone())
        std::abort();
    if (enciphered)
        bench::encipherCompanyFile(code);
    auto company = std::make_unique<TEMPRESA>();
    if (!openCompany(*company, code, true))
        std::abort();
    SqliteDataSource& db = *company->database();
    TransactionGuard t(db);
    for (int i = 1; i <= kThirdParties; ++i)
        for (const char* prefix : {"430", "400"})
            db.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,Ctrl347) VALUES(?,?,?,'S')"),
                       {Value(QString::fromLatin1(prefix) + QString::number(i).rightJustified(7, QLatin1Char('0'))),
                        Value(QStringLiteral("Tercero ") + QString::number(i)), Value(QStringLiteral("D"))});
    for (const char* code2 : {"7000000000", "6000000000", "5720000000", "4720000000", "4770000000", "4751000000",
                              "4730000000", "5550000000"})
        db.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,'Control','D')"),
                   {Value(QString::fromLatin1(code2))});
    db.Execute(QStringLiteral("UPDATE Config SET IVASopor='4720000000',IVAReper='4770000000',IRPF='4751000000',"
                              "Retenciones='4730000000',PartPend='5550000000'"));
    t.commit();
    company->configTable()->Refresh();
    return company;
}

QString thirdParty(int k, bool customer)
{
    return (customer ? QStringLiteral("430") : QStringLiteral("400"))
           + QString::number(1 + k % kThirdParties).rightJustified(7, QLatin1Char('0'));
}

ImportedLine plainLine(const QDate& fecha, int entry, const QString& cuenta, bool debe, Amount amount)
{
    ImportedLine l;
    l.fecha = fecha;
    l.asiento = sixDigits(entry);
    l.cuenta = cuenta;
    l.dh = debe ? QStringLiteral("D") : QStringLiteral("H");
    l.concepto = QStringLiteral("Cobro o pago ") + QString::number(entry);
    (debe ? l.debe : l.haber) = amount;
    return l;
}

// Entry k: every third an invoice of one line, issued or received (its VAT
// and third-party lines generated), the others a payment of two lines.
ImportedLines generatedEntry(int k)
{
    // In date order, as a journal is exported.
    const QDate fecha = QDate(2024, 1, 1).addDays(qint64(k) * 366 / (kEntries + 1));
    const Amount amount = Amount::fromCents(1000 + (k * 7919) % 500000);
    if (k % 3 != 0)
        return {plainLine(fecha, k, QStringLiteral("5720000000"), true, amount),
                plainLine(fecha, k, thirdParty(k, true), false, amount)};
    const bool received = k % 2 == 0;
    auto invoice = std::make_shared<books::Invoice>();
    invoice->tipo = received ? QStringLiteral("S") : QStringLiteral("R");
    invoice->libro = received ? QStringLiteral("R") : QStringLiteral("E");
    invoice->fecha = fecha;
    invoice->numDoc = QStringLiteral("F-") + QString::number(k);
    invoice->cliProv = thirdParty(k, !received);
    invoice->ventComp = received ? QStringLiteral("6000000000") : QStringLiteral("7000000000");
    invoice->concepto = QStringLiteral("Factura ") + QString::number(k);
    const Amount vat = amount.percent(21);
    invoice->base = amount;
    invoice->rates[0].base = amount;
    invoice->rates[0].tipoIva = Amount::fromCents(2100);
    invoice->rates[0].iva = vat;
    invoice->iva = vat;
    invoice->totalFact = amount + vat;
    ImportedLine l = plainLine(fecha, k, invoice->ventComp, received, amount);
    l.tipo = invoice->tipo;
    l.numDoc = invoice->numDoc;
    l.iva = invoice;
    return {l};
}

void BM_PostEntries(benchmark::State& state)
{
    std::unique_ptr<TEMPRESA> company;
    ImportErrorRows errors;
    posting = bench::measureRuns(state, [&] {
        state.PauseTiming();
        company = freshCompany();
        QList<ImportedLines> entries;
        for (int k = 1; k <= kEntries; ++k)
            entries << generatedEntry(k);
        state.ResumeTiming();
        ImportMonitor monitor;
        TransactionGuard t(*company->database());
        ImportedEntryPoster poster(*company, ImportLayout::Own, errors, monitor);
        for (int k = 0; k < entries.size(); ++k)
            poster.SaveDiario(entries[k], k + 1);
        t.commit();
    });
    const qint64 lines = company->database()->QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt();
    state.counters["lines"] = double(lines);
    if (!errors.isEmpty())
        state.SkipWithError("the posting reported errors");

    // The floor: the same lines, inserted with one prepared statement.
    const QList<Row> rows = company->database()->QueryArray(
        QStringLiteral("SELECT Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Ctrl347,Enlace,NumDoc FROM Diario"));
    company.reset();
    inserting.seconds = bench::medianSeconds([&] {
        const std::unique_ptr<TEMPRESA> floor = freshCompany();
        const auto made = std::chrono::steady_clock::now();
        TransactionGuard t(*floor->database());
        const QString sql = QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,"
                                           "Ctrl347,Enlace,NumDoc) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
        for (const Row& r : rows)
            floor->database()->Execute(sql, r);
        t.commit();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - made).count();
    });
}

// A journal text file in the own layout: a payment of two lines, then an
// issued invoice of one line whose other lines are generated.
QString journalFile(int lines)
{
    const QString name = QStringLiteral("diario") + QString::number(lines) + QStringLiteral(".txt");
    QString text;
    text.reserve(lines * 80);
    for (int n = 0, k = 1; n < lines; ++k) {
        // In date order, as a journal is exported.
        const QString fecha = dateToText(QDate(2024, 1, 1).addDays(qint64(n) * 366 / (lines + 1)));
        const QString amount = Amount::fromCents(1000 + (k * 7919) % 500000).toFixed();
        if (k % 2) {
            text += fecha + QLatin1Char(';') + QString::number(k) + QStringLiteral(";5720000000;D;Cobro;") + amount
                    + QStringLiteral("\r\n") + fecha + QLatin1Char(';') + QString::number(k) + QLatin1Char(';')
                    + thirdParty(k, true) + QStringLiteral(";H;Cobro;") + amount + QStringLiteral("\r\n");
            n += 2;
        } else {
            text += fecha + QLatin1Char(';') + QString::number(k) + QStringLiteral(";7000000000;H;Venta;") + amount
                    + QStringLiteral(";R;V-") + QString::number(k) + QLatin1Char(';') + thirdParty(k, true)
                    + QLatin1Char(';') + amount + QStringLiteral(";21;0;0;0\r\n");
            n += 1;
        }
    }
    QFile file(workingFile(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(toWindows1252(text)) < 0)
        std::abort();
    return name;
}

void BM_ImportFile(benchmark::State& state)
{
    const int lines = int(state.range(0));
    std::unique_ptr<TEMPRESA> company;
    QString name;
    bool ok = true;
    files[lines] = bench::measureRuns(state, [&] {
        state.PauseTiming();
        company = freshCompany();
        name = journalFile(lines);
        state.ResumeTiming();
        ImportSettings settings;
        settings.journalFile = name;
        ImportMonitor monitor;
        DataImport import(*company, settings, monitor);
        import.Diario();
        ok = ok && import.aError.isEmpty();
    });
    if (!ok)
        state.SkipWithError("the import reported errors");
    state.counters["lines"] = double(lines);
    state.counters["file_MB"] = company->database()->QueryValue(QStringLiteral("PRAGMA page_count")).toNumber()
                                * company->database()->QueryValue(QStringLiteral("PRAGMA page_size")).toNumber()
                                / (1024.0 * 1024.0);
}

std::map<bool, bench::ImportAgainstFloor> million;  // enciphered? -> figures

// The file of 1,000,001 lines (1,666,667 journal lines, 333,333 invoices),
// beside the bare insert of the same rows, and what went to temporary files;
// into a plain company (0) and an enciphered one (1).
void BM_ImportMillionLineFile(benchmark::State& state)
{
    constexpr int kLines = 1000001;
    const bool enciphered = state.range(0) != 0;
    bench::ImportAgainstFloor& figures = million[enciphered];
    bool ok = true;
    std::unique_ptr<TEMPRESA> company;
    for (auto _ : state) {
        state.PauseTiming();
        company = freshCompany(enciphered);
        ImportSettings settings;
        settings.journalFile = journalFile(kLines);
        state.ResumeTiming();
        figures = bench::measureImport([&] {
            ImportMonitor monitor;
            DataImport import(*company, settings, monitor);
            import.Diario();
            ok = ok && import.aError.isEmpty();
        });
    }
    if (!ok)
        state.SkipWithError("the import reported errors");
    figures.floorSeconds = bench::bareInsertSeconds(*company, enciphered);
    state.counters["temp_writes"] = double(figures.temp.writes);
    state.counters["x_bare"] = figures.seconds / figures.floorSeconds;
}

// The same entries as a JSON array, one element per journal line, written
// straight to the file.
QString jsonJournalFile(int lines, double& fileMB)
{
    const QString name = QStringLiteral("diario") + QString::number(lines) + QStringLiteral(".json");
    QFile file(workingFile(name));
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    const auto element = [](const QString& fecha, int k, const QString& cuenta, const char* side, const QString& amount,
                            const QString& factura) {
        return QStringLiteral("{\"Fecha\":\"%1\",\"Asiento\":\"%2\",\"Subcuenta\":\"%3\",\"Concepto\":\"Cobro o "
                              "venta %2\",\"%4\":%5%6}")
            .arg(fecha)
            .arg(k)
            .arg(cuenta, QString::fromLatin1(side), amount, factura);
    };
    file.write("[");
    for (int n = 0, k = 1; n < lines; ++k) {
        const QString fecha = QDate(2024, 1, 1).addDays(qint64(n) * 366 / (lines + 1)).toString(Qt::ISODate);
        const QString amount = Amount::fromCents(1000 + (k * 7919) % 500000).toFixed();
        QString text = n == 0 ? QString() : QStringLiteral(",\n");
        if (k % 2) {
            text += element(fecha, k, QStringLiteral("5720000000"), "Debe", amount, {}) + QStringLiteral(",\n")
                    + element(fecha, k, thirdParty(k, true), "Haber", amount, {});
            n += 2;
        } else {
            text += element(fecha, k, QStringLiteral("7000000000"), "Haber", amount,
                            QStringLiteral(",\"Factura\":{\"Tipo\":\"R\",\"Numero\":\"V-%1\",\"Sujeto\":\"%2\","
                                           "\"Lineas\":[{\"Base\":%3,\"TipoIva\":21}]}")
                                .arg(k)
                                .arg(thirdParty(k, true), amount));
            n += 1;
        }
        file.write(text.toUtf8());
    }
    file.write("]\n");
    fileMB = double(file.size()) / (1024.0 * 1024.0);
    return name;
}

// In a fresh process: the JSON file imported whole into a new company.
// Prints the seconds, what the process held before the import and its peak
// during it, the company's page cache and its size, in MB.
int jsonImportCase(const QString& name)
{
    const std::unique_ptr<TEMPRESA> company = freshCompany(false, QStringLiteral("J"));
    const double cacheMB = -company->database()->QueryValue(QStringLiteral("PRAGMA cache_size")).toNumber() / 1024.0;
    bench::resetPeakResident();
    const double baseMB = bench::peakResidentKiB() / 1024.0;
    QString status;  // the import's last status, shown when it is not the plain one
    struct : ImportMonitor {
        void journalStatus(const QString& text) override { *last = text; }
        QString* last = nullptr;
    } monitor;
    monitor.last = &status;
    const auto start = std::chrono::steady_clock::now();
    ImportSettings settings;
    settings.journalFile = name;
    DataImport import(*company, settings, monitor);
    import.importJournal([&] {
        QFile file(workingFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }(), name);
    const bool ok = import.postedEntries() > 0 && import.aError.isEmpty();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double peakMB = bench::peakResidentKiB() / 1024.0;
    if (!ok) {
        std::fprintf(stderr, "%s\n", status.toUtf8().constData());
        return 3;
    }
    const double companyMB = company->database()->QueryValue(QStringLiteral("PRAGMA page_count")).toNumber()
                             * company->database()->QueryValue(QStringLiteral("PRAGMA page_size")).toNumber()
                             / (1024.0 * 1024.0);
    std::printf("%f %f %f %f %f\n", seconds, baseMB, peakMB, cacheMB, companyMB);
    return 0;
}

// In a fresh process: the same file parsed as one document; prints the MB
// the parse took.
int jsonWholeCase(const QString& name)
{
    QFile file(workingFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return 3;
    const QByteArray bytes = file.readAll();
    bench::resetPeakResident();
    const double before = bench::peakResidentKiB() / 1024.0;
    const QJsonDocument whole = QJsonDocument::fromJson(bytes);
    std::printf("%f\n", bench::peakResidentKiB() / 1024.0 - before);
    return whole.isArray() ? 0 : 4;
}

int freshCase(const QStringList& arguments)
{
    if (arguments.size() == 2 && arguments[0] == QLatin1String("json"))
        return jsonImportCase(arguments[1]);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("json-whole"))
        return jsonWholeCase(arguments[1]);
    return 2;
}

void BM_ImportJsonFile(benchmark::State& state)
{
    const int lines = int(state.range(0));
    JsonFigures& f = jsonFiles[lines];
    QString name;
    for (auto _ : state) {
        state.PauseTiming();
        if (name.isEmpty())
            name = jsonJournalFile(lines, f.fileMB);
        state.ResumeTiming();
        const QStringList figures = bench::runFreshCase({QStringLiteral("json"), name}).split(u' ');
        if (figures.size() != 5) {
            state.SkipWithError("the import failed");
            return;
        }
        f.measure.seconds = figures[0].toDouble();
        f.baseMB = figures[1].toDouble();
        f.measure.peakMB = figures[2].toDouble();
        // the cache holds no more than the company's pages
        f.companyMB = figures[4].toDouble();
        f.cacheMB = std::min(figures[3].toDouble(), f.companyMB);
    }
    f.wholeMB = bench::runFreshCase({QStringLiteral("json-whole"), name}).toDouble() + f.fileMB;
    state.counters["file_MB"] = f.fileMB;
    state.counters["growth_MB"] = f.measure.peakMB - f.baseMB;
}

BENCHMARK(BM_PostEntries)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportFile)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportMillionLineFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportJsonFile)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    bench::countTempFileWrites();
    return bench::runCompanyBenchmarks(argc, argv, [] {
        if (posting.seconds > 0 && inserting.seconds > 0)
            std::printf("posting %d imported entries: %.2f s, %.2f x inserting the same lines (%.2f s)\n", kEntries,
                        posting.seconds, posting.seconds / inserting.seconds, inserting.seconds);
        if (files.count(200000) && files.count(400000)) {
            std::printf("journal file of 200,000 lines: %.2f s, peak %.1f MB; 400,000 lines: %.2f s, peak %.1f MB; "
                        "%.2f x\n",
                        files[200000].seconds, files[200000].peakMB, files[400000].seconds, files[400000].peakMB,
                        files[400000].seconds / files[200000].seconds);
            bench::bounds().atMost("journal file of 400,000 lines / of 200,000",
                                   files[400000].seconds / files[200000].seconds, 2.5);
        }
        for (const auto& [enciphered, m] : million)
            bench::printAgainstFloor(enciphered ? "journal file of 1,000,001 lines, enciphered company"
                                                : "journal file of 1,000,001 lines, plain company",
                                     m);
        for (const auto& [lines, f] : jsonFiles)
            std::printf("JSON file of %d elements (%.1f MB, a company of %.1f MB): %.2f s, memory grew %.1f MB over "
                        "%.1f MB held before = %.2f x the file's size; the page cache may hold %.0f MB of it, so "
                        "%.2f x the file over the cache\n",
                        lines, f.fileMB, f.companyMB, f.measure.seconds, f.measure.peakMB - f.baseMB, f.baseMB,
                        (f.measure.peakMB - f.baseMB) / f.fileMB, f.cacheMB,
                        std::max(0.0, f.measure.peakMB - f.baseMB - f.cacheMB) / f.fileMB);
        for (const auto& [lines, f] : jsonFiles) {
            std::printf("the same file read as one document, before anything is posted: %.1f MB = %.2f x the "
                        "file's size\n",
                        f.wholeMB, f.wholeMB / f.fileMB);
            if (f.fileMB > 0)
                bench::bounds().atMost("JSON import's growth over the page cache / the file's size",
                                       std::max(0.0, f.measure.peakMB - f.baseMB - f.cacheMB) / f.fileMB, 2);
        }
    }, freshCase);
}
