// The tax returns on a generated year of 1,000,000 journal lines: a quarter
// of the 303 computed; the 340 of 50,000 and of 100,000 invoices (time, and
// the peak memory that must not grow with them); the 347 export beside a
// bare read of the view it comes from (the ratio is printed at the end);
// the immediate-supply request of 10,000 invoices (time and peak memory).
// Bounds: the 347 export at most 1.20 times the read of its view; the 303
// of a quarter at most 0.43 s; the 340 of 100,000 invoices at most 9.4 s and
// 2.2 times the time of 50,000, each the median of three runs. A figure whose partner did not run (a
// filter, or a failed case) misses.
#include "core/empresa.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"
#include "tax/modelo303.h"
#include "tax/modelo340.h"
#include "tax/modelo347.h"
#include "tax/sii.h"

#include "peakmemory.h"
#include "support/benchcompany.h"
#include "support/bounds.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace lodrix;

namespace {

const bench::JournalShape kYear;
double compute303Seconds = 0;
double selectSeconds = 0;
double exportSeconds = 0;
// The 340's seconds by quarter argument (1: 50,000 invoices, 2: 100,000).
double export340Seconds[3] = {};

void BM_SelectListado347(benchmark::State& state)
{
    TEMPRESA& c = bench::openBenchCompany(kYear, false);
    qint64 rows = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        rows = 0;
        Statement q(*c.database(), QStringLiteral("SELECT * FROM Listado347"), {});
        while (q.step())
            ++rows;
    }
    selectSeconds = double(timer.nsecsElapsed()) / 1e9 / double(state.iterations());
    state.counters["rows"] = double(rows);
}

void BM_Export347(benchmark::State& state)
{
    TEMPRESA& c = bench::openBenchCompany(kYear, false);
    const QString path = bench::benchFolder() + QStringLiteral("/Mod347.txt");
    qint64 rows = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        TestProgressRunner progress;
        bool stopped = false;
        const QList<Row347> selected = read347Rows(*c.database(), kUmbral347, c.firstDay().year(), progress, stopped);
        rows = selected.size();
        if (!export347(path, declarant347(c), selected, progress).written())
            state.SkipWithError("the export failed");
    }
    exportSeconds = double(timer.nsecsElapsed()) / 1e9 / double(state.iterations());
    state.counters["rows"] = double(rows);
}

QList<TaxInvoice> invoices(int count)
{
    QList<TaxInvoice> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        TaxInvoice t;
        t.invoice.tipo = QStringLiteral("R");
        t.invoice.libro = QStringLiteral("E");
        t.invoice.fAsiento = QDate(2024, 1, 1).addDays(i % 365);
        t.invoice.fecha = t.invoice.fAsiento;
        t.invoice.numDoc = QStringLiteral("F-%1").arg(i);
        t.invoice.claveFactura = QStringLiteral("F1");
        t.invoice.claveRegimen = QStringLiteral("01");
        t.invoice.concepto = QStringLiteral("Venta de género & portes nº %1").arg(i);
        for (int k = 0; k < 1 + i % 3; ++k) {
            const Amount base = Amount::fromCents(10000 + i);
            t.invoice.rates[k] = {base, Amount::fromCents(2100 - 1100 * (k % 2)), {}, base.percent(k % 2 ? 10 : 21), {}};
            t.invoice.base += base;
            t.invoice.iva += t.invoice.rates[k].iva;
        }
        t.invoice.totalFact = t.invoice.base + t.invoice.iva;
        t.nif = QStringLiteral("%1Z").arg(i, 8, 10, QChar(u'0'));
        t.razonSocial = QStringLiteral("Cliente <%1> & Cía").arg(i);
        out << t;
    }
    return out;
}

void BM_SiiRequest10000(benchmark::State& state)
{
    const QList<TaxInvoice> list = invoices(kSiiMaxFacturas);
    const SiiTitular titular{QStringLiteral("B12345678"), QStringLiteral("Peña y Cía")};
    const SiiNamespaces ns{QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"), QStringLiteral("urn:lr"),
                           QStringLiteral("urn:sii")};
    const QString path = bench::benchFolder() + QStringLiteral("/SII/sii.xml");
    bench::resetPeakResident();
    const long before = bench::peakResidentKiB();
    for (auto _ : state) {
        TestProgressRunner progress;
        if (!exportSii(path, titular, list, ns, progress).written())
            state.SkipWithError("the export failed");
    }
    state.counters["invoices"] = double(list.size());
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.counters["peak_MiB"] = double(bench::peakResidentKiB()) / 1024.0;
    state.counters["peak_growth_MiB"] = double(bench::peakResidentKiB() - before) / 1024.0;
}

// The second quarter of the generated year: its rows summed as they are
// read, as the dialog does.
void BM_Compute303Quarter(benchmark::State& state)
{
    TEMPRESA& c = bench::openBenchCompany(kYear, false);
    const QDate from(c.firstDay().year(), 4, 1), to(c.firstDay().year(), 6, 30);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(compute303(*c.database(), from, to));
    compute303Seconds = double(timer.nsecsElapsed()) / 1e9 / double(state.iterations());
}

// Invoices of one to five rate lines, a third of them cash-basis with two
// payments, entered in the first quarter (n) or the second (2n) of a year
// the generated company does not use.
constexpr int kYear340 = 2031;

void add340Invoices(SqliteDataSource& db, int count, int month)
{
    db.Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i) {
        const QDate day(kYear340, month + i % 3, 1 + i % 28);
        const QString numDoc = QStringLiteral("B%1-%2").arg(month).arg(i);
        const int lines = 1 + i % 5;
        QString columns = QStringLiteral("Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,CriterioCaja,CliProv,Base,IVA,TotalFact");
        QString marks = QStringLiteral("?,?,?,?,?,?,?,'4300000001',?,?,?");
        ValueList values{Value(i % 2 ? QStringLiteral("R") : QStringLiteral("S")), Value(day), Value(numDoc),
                         Value(QString::number(i).rightJustified(6, u'0')), Value(i % 2 ? QStringLiteral("E") : QStringLiteral("R")),
                         Value(day), Value(i % 3 == 0 ? QStringLiteral("S") : QString()), Value(100.0 * lines),
                         Value(21.0 * lines), Value(121.0 * lines)};
        for (int k = 1; k <= lines; ++k) {
            columns += QStringLiteral(",Base%1,TipoIva%1,Iva%1").arg(k);
            marks += QStringLiteral(",100,21,21");
        }
        db.Execute(QStringLiteral("INSERT INTO LibroIva(") + columns + QStringLiteral(") VALUES(") + marks + u')', values);
        if (i % 3 == 0)
            for (int p = 1; p <= 2; ++p)
                db.Execute(QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,MedioPago,Cuenta) "
                                          "VALUES(?,?,?,?,?,?,?,'T','ES00 0000')"),
                           {values[0], Value(day), Value(numDoc), values[3], Value(p), Value(day.addDays(p)), Value(60.5 * lines)});
    }
    db.Execute(QStringLiteral("COMMIT"));
}

void BM_Export340(benchmark::State& state)
{
    TEMPRESA& c = bench::openBenchCompany(kYear, false);
    static bool made = false;
    if (!made) {
        add340Invoices(*c.database(), 50000, 1);
        add340Invoices(*c.database(), 100000, 4);
        made = true;
    }
    Declarant340 d = declarant340(c);
    d.year = kYear340;
    d.razonSocial = QStringLiteral("Empresa de pruebas, S.L.");  // the generated company has no name to declare
    const QString path = bench::benchFolder() + QStringLiteral("/m.340");
    bench::resetPeakResident();
    const long before = bench::peakResidentKiB();
    std::vector<double> seconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TestProgressRunner progress;
        if (!export340(*c.database(), path, d, {false, int(state.range(0))}, progress).written())
            state.SkipWithError("the export failed");
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    // One run varies by a third with what the machine does meanwhile: the median.
    std::sort(seconds.begin(), seconds.end());
    export340Seconds[state.range(0)] = seconds[seconds.size() / 2];
    state.counters["invoices"] = state.range(0) == 1 ? 50000 : 100000;
    state.counters["records"] = double(QFileInfo(path).size() / 500 - 1);
    state.counters["peak_growth_MiB"] = double(bench::peakResidentKiB() - before) / 1024.0;
}

// A ratio of two figures of this run; one that ran without the other misses.
void pairBound(const std::string& what, double figure, double base, double bound)
{
    if (figure <= 0 && base <= 0)
        return;
    if (figure <= 0 || base <= 0) {
        bench::bounds().missing(what);
        return;
    }
    std::printf("%s: %.2f (at most %.2f wanted)\n", what.c_str(), figure / base, bound);
    bench::bounds().atMost(what, figure / base, bound);
}

void summary()
{
    if (compute303Seconds > 0)
        bench::bounds().atMost("303 of a quarter", compute303Seconds, 0.43, " s");
    if (export340Seconds[2] > 0)
        bench::bounds().atMost("340 of 100,000 invoices", export340Seconds[2], 9.4, " s");
    pairBound("347 export / SELECT * FROM Listado347", exportSeconds, selectSeconds, 1.20);
    pairBound("340 of 100,000 invoices / of 50,000", export340Seconds[2], export340Seconds[1], 2.2);
}

}  // namespace

BENCHMARK(BM_Compute303Quarter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export340)->ArgName("quarter")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SelectListado347)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export347)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SiiRequest10000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return bench::runCompanyBenchmarks(argc, argv, summary);
}
