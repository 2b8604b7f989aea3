// The VAT book listing and the VAT books window's statement on a generated
// year of 1,000,000 journal lines (its invoices are counted in the output),
// plain and enciphered: computing the received and the issued book for the
// whole year and writing them into the recording sink, and reading one book
// as the window does.
#include "core/empresa.h"
#include "journal/libroiva.h"
#include "journal/libroivalisting.h"
#include "journal/libroivawriter.h"
#include "listing/recordinglistingsink.h"
#include "platform/progress.h"
#include "platform/sqldataset.h"

#include "peakmemory.h"
#include "support/benchcompany.h"

#include <benchmark/benchmark.h>


using namespace lodrix;

namespace {

const bench::JournalShape kYear;

// 0: plain, 1: enciphered; both made once, with the same year.
TEMPRESA& company(const benchmark::State& state)
{
    return bench::openBenchCompany(kYear, state.range(0) == 1);
}

double invoicesOf(TEMPRESA& c)
{
    return double(c.database()->QueryValue(QStringLiteral("SELECT count(*) FROM LibroIva")).toInt());
}

void BM_LibroIvaListingYear(benchmark::State& state)
{
    TEMPRESA& c = company(state);
    for (auto _ : state) {
        bench::resetPeakResident();
        for (const char* tipo : {"S", "R"}) {
            LibroIvaListingOptions o;
            o.tipo = QString::fromLatin1(tipo);
            o.desde = c.firstDay();
            o.hasta = c.lastDay();
            o.inicioEjercicio = c.firstDay();
            TestProgressRunner progress;
            RecordingListingSink sink;
            writeLibroIvaListing(sink, computeLibroIvaListing(*c.database(), o, progress), o);
            benchmark::DoNotOptimize(sink.entries.size());
        }
    }
    state.counters["invoices"] = invoicesOf(c);
    state.counters["peak_MiB"] = double(bench::peakResidentKiB()) / 1024.0;
}

void BM_LibroIvaWindowLoad(benchmark::State& state)
{
    TEMPRESA& c = company(state);
    for (auto _ : state) {
        auto table = c.database()->OPENTABLE(libroIvaStatement(libroIvaWhere(QStringLiteral("S")), libroIvaOrder(1)));
        benchmark::DoNotOptimize(table->RecCount());
    }
    state.counters["invoices"] = invoicesOf(c);
}

}  // namespace

BENCHMARK(BM_LibroIvaListingYear)->ArgName("enciphered")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibroIvaWindowLoad)->ArgName("enciphered")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return bench::runCompanyBenchmarks(argc, argv);
}
