// The whole general ledger of a company of 1,000,000 generated lines printed
// to a PDF file, as the ledger's dialog prints it: the time, the rows a
// second and the peak resident memory, which must not grow with the lines
// (pages are written as they fill, none is kept).
#include "core/empresa.h"
#include "listing/ui/tlistado.h"
#include "printing/tprinter.h"
#include "reports/ledgerlisting.h"

#include "measure.h"
#include "support/benchcompany.h"
#include "support/noprogress.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace lodrix;

namespace {

constexpr bench::JournalShape kShape{1000000};

double peakMB = 0;
double rowsPerSecond = 0;

void BM_LedgerWholeYearPdf(benchmark::State& state)
{
    TEMPRESA& c = bench::openBenchCompany(kShape, state.range(0) == 1);
    LedgerOptions o;
    o.from = c.firstDay();
    o.to = c.lastDay();
    o.ledger = true;
    bench::NoProgress progress;
    LedgerTotals totals;
    qint64 bytes = 0;
    const bench::Measure m = bench::measureRuns(state, [&] {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("mayor.pdf"));
        PRINTER().cPdfDestination = pdf;
        {
            TListado lst;
            lst.New(ledgerListingTitle(true, o.from, o.to), nullptr, {}, false);
            totals = writeLedgerListing(lst, c, o, progress);
            lst.End();
        }
        bytes = QFileInfo(pdf).size();
        // LODRIX_BENCH_PDF=<file> keeps the PDF for a look at its pages.
        if (const QString keep = qEnvironmentVariable("LODRIX_BENCH_PDF"); !keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(pdf, keep);
        }
    });
    state.counters["lines"] = double(totals.lines);
    state.counters["pdf_MB"] = double(bytes) / (1024.0 * 1024.0);
    rowsPerSecond = m.seconds > 0 ? double(totals.lines) / m.seconds : 0;
    state.counters["rows_per_s"] = rowsPerSecond;
    peakMB = std::max(peakMB, m.peakMB);
    if (bytes == 0)
        state.SkipWithError("no PDF was written");
}

}  // namespace

BENCHMARK(BM_LedgerWholeYearPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::reportSqlErrorsOnStderr();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("whole ledger to PDF: peak %.1f MB resident\n", peakMB);
    bench::closeBenchCompanies();
    return 0;
}
