// The VAT book listing and the VAT books window's statement on a generated
// year of 1,000,000 journal lines (its invoices are counted in the output):
// computing the received and the issued book for the whole year and writing
// them into the recording sink, and reading one book as the window does.
#include "core/empresa.h"
#include "core/empresas.h"
#include "journal/libroiva.h"
#include "journal/libroivalisting.h"
#include "journal/libroivawriter.h"
#include "listing/recordinglistingsink.h"
#include "platform/progress.h"
#include "platform/sqldataset.h"
#include "yeargen.h"

#include "peakmemory.h"
#include "support/benchcompany.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>

using namespace lodrix;

namespace {

std::unique_ptr<QTemporaryDir> folder;
std::unique_ptr<TEMPRESA> company;
qint64 invoices = 0;

TEMPRESA& bigCompany()
{
    if (company)
        return *company;
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/lodrix-bench-XXXXXX")
                                                                    : QDir::tempPath() + QStringLiteral("/lodrix-bench-XXXXXX");
    folder = std::make_unique<QTemporaryDir>(base);
    qputenv("LODRIX_DIR", folder->path().toLocal8Bit());
    if (!createCompanyFile(QStringLiteral("BEN"), QStringLiteral("Banco de pruebas"), 2024, QStringLiteral("S"),
                           folder->path()))
        std::abort();
    company = std::make_unique<TEMPRESA>();
    if (!company->OPEN(QStringLiteral("BEN"), true))
        std::abort();
    YearOptions options;
    options.lines = 1000000;
    options.seed = 11;
    generateYear(*company, options);
    invoices = company->ODATABASE->QueryValue(QStringLiteral("SELECT count(*) FROM LibroIva")).toInt();
    return *company;
}

void BM_LibroIvaListingYear(benchmark::State& state)
{
    TEMPRESA& c = bigCompany();
    for (auto _ : state) {
        bench::resetPeakResident();
        for (const char* tipo : {"S", "R"}) {
            LibroIvaListingOptions o;
            o.tipo = QString::fromLatin1(tipo);
            o.desde = c.DFECHA;
            o.hasta = c.DFECHAFIN;
            o.inicioEjercicio = c.DFECHA;
            TestProgressRunner progress;
            RecordingListingSink sink;
            writeLibroIvaListing(sink, computeLibroIvaListing(*c.ODATABASE, o, progress), o);
            benchmark::DoNotOptimize(sink.entries.size());
        }
    }
    state.counters["invoices"] = double(invoices);
    state.counters["peak_MiB"] = double(bench::peakResidentKiB()) / 1024.0;
}

void BM_LibroIvaWindowLoad(benchmark::State& state)
{
    TEMPRESA& c = bigCompany();
    for (auto _ : state) {
        auto table = c.ODATABASE->OPENTABLE(libroIvaStatement(libroIvaWhere(QStringLiteral("S")), libroIvaOrder(1)));
        benchmark::DoNotOptimize(table->RecCount());
    }
    state.counters["invoices"] = double(invoices);
}

}  // namespace

BENCHMARK(BM_LibroIvaListingYear)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibroIvaWindowLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    lodrix::bench::reportSqlErrorsOnStderr();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (company)
        company->CLOSE();
    company.reset();
    return 0;
}
