// The tax returns' files: the 347 export of a generated year of 1,000,000
// journal lines beside a bare read of the view it comes from (the ratio is
// printed at the end), and the immediate-supply request of 10,000 invoices
// (time and peak memory).
#include "core/empresa.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"
#include "tax/modelo347.h"
#include "tax/sii.h"

#include "peakmemory.h"
#include "support/benchcompany.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

using namespace lodrix;

namespace {

const bench::JournalShape kYear;
double selectSeconds = 0;
double exportSeconds = 0;

void BM_SelectListado347(benchmark::State& state)
{
    TEMPRESA& c = bench::openBenchCompany(kYear, false);
    qint64 rows = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        rows = 0;
        Statement q(*c.ODATABASE, QStringLiteral("SELECT * FROM Listado347"), {});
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
        const QList<Row347> selected = read347Rows(*c.ODATABASE, kUmbral347, progress, stopped);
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
        t.tipo = QStringLiteral("R");
        t.libro = QStringLiteral("E");
        t.fAsiento = QDate(2024, 1, 1).addDays(i % 365);
        t.fecha = t.fAsiento;
        t.numDoc = QStringLiteral("F-%1").arg(i);
        t.claveFactura = QStringLiteral("F1");
        t.claveRegimen = QStringLiteral("01");
        t.concepto = QStringLiteral("Venta de género & portes nº %1").arg(i);
        for (int k = 0; k < 1 + i % 3; ++k) {
            const Amount base = Amount::fromCents(10000 + i);
            t.lines[k] = {base, qint64(2100 - 1100 * (k % 2)), 0, base.percent(k % 2 ? 10 : 21), {}};
            t.base += base;
            t.iva += t.lines[k].iva;
        }
        t.totalFact = t.base + t.iva;
        t.nif = QStringLiteral("%1Z").arg(i, 8, 10, QChar(u'0'));
        t.razonSocial = QStringLiteral("Cliente <%1> & Cía").arg(i);
        out << t;
    }
    return out;
}

void BM_SiiRequest10000(benchmark::State& state)
{
    const QList<TaxInvoice> list = invoices(kSiiMaxFacturas);
    const SiiTitular titular{2024, QStringLiteral("B12345678"), QStringLiteral("Peña y Cía")};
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

}  // namespace

BENCHMARK(BM_SelectListado347)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export347)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SiiRequest10000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return bench::runCompanyBenchmarks(argc, argv, [] {
        if (selectSeconds > 0 && exportSeconds > 0)
            std::printf("347 export / SELECT * FROM Listado347: %.2f (at most 1.20 wanted)\n", exportSeconds / selectSeconds);
    });
}
