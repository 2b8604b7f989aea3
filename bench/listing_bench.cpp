// Writing 50,000 rows of a journal-like listing to a PDF file and to an
// .xlsx, with the time and the peak memory of each; the recording sink
// (the same rows kept in memory, nothing laid out) is the baseline, and the
// ratios against it are printed at the end.
#include "listing/recordinglistingsink.h"
#include "listing/ui/tlistado.h"
#include "platform/urlopener.h"
#include "printing/tprinter.h"
#include "measure.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>

using namespace lodrix;
using lodrix::bench::Measure;
using lodrix::bench::measureRuns;

namespace {

// Rows per listing; measure also multiplies it by the iterations to report items processed.
constexpr int kRows = 50000;

// Filled by measure under each benchmark's name and read by main after the runs, with "recording"
// as the baseline.
std::map<std::string, Measure> measures;

void writeListing(ListingSink& sink)
{
    sink.AddColumn(QStringLiteral("Fecha"), QStringLiteral("D"), 10);
    sink.AddColumn(QStringLiteral("Asiento"), QStringLiteral("C"), 6);
    sink.AddColumn(QStringLiteral("Subcuenta"), QStringLiteral("C"), 10);
    sink.AddColumn(QStringLiteral("Concepto"), QStringLiteral("C"), 40);
    sink.AddColumn(QStringLiteral("Debe"), QStringLiteral("N"), {}, {}, QStringLiteral("@EZ 99,999,999.99"));
    sink.AddColumn(QStringLiteral("Haber"), QStringLiteral("N"), {}, {}, QStringLiteral("@EZ 99,999,999.99"));
    const QDate first(2024, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        // Rows come in blocks of 1000, each opened by its own group, so 50 groups in all.
        if (i % 1000 == 0)
            sink.AddGroup({QStringLiteral("Bloque %1").arg(i / 1000)});
        // Four consecutive rows share an entry number, and the subaccount cycles through 1000
        // codes: row 1234 gets entry 000308 and subaccount 4300000234. Dates cycle through 365
        // days from 2024-01-01.
        sink.AddRow({first.addDays(i % 365), QString::number(i / 4).rightJustified(6, u'0'),
                     QStringLiteral("4300000%1").arg(i % 1000, 3, 10, QLatin1Char('0')),
                     QStringLiteral("Factura nº %1 de compañía").arg(i), (i % 997) * 1.25, 0.0});
    }
    // The totals are fixed figures, not sums of the rows.
    sink.AddTotal({Value(), Value(), Value(), Value(), 123456.78, 123456.78});
    sink.End();
}

// The finished workbook is not handed to the desktop.
struct KeepClosed : UrlOpener {
    // Reports success without opening anything.
    bool openUrl(const QUrl&) override { return true; }
};

template <typename Body>
void measure(benchmark::State& state, const std::string& name, Body body)
{
    // Each run gets a fresh temporary directory, removed when the lambda returns, so no file
    // outlives its run.
    measures[name] = measureRuns(state, [&] {
        QTemporaryDir dir;
        body(dir);
    });
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RecordingSink(benchmark::State& state)
{
    measure(state, "recording", [](QTemporaryDir&) {
        RecordingListingSink sink;
        writeListing(sink);
        benchmark::DoNotOptimize(sink.entries.size());
    });
}

void BM_Pdf(benchmark::State& state)
{
    measure(state, "pdf", [](QTemporaryDir& dir) {
        const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
        PRINTER().cPdfDestination = pdf;
        {
            // Scoped so the listing is destroyed before its file is copied.
            TListado lst;
            lst.New(QStringLiteral("Diario"), nullptr, {}, false);
            writeListing(lst);
        }
        // LODRIX_BENCH_PDF=<file> keeps the PDF for a look at its pages.
        if (const QString keep = qEnvironmentVariable("LODRIX_BENCH_PDF"); !keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(pdf, keep);
        }
    });
}

void BM_Spreadsheet(benchmark::State& state)
{
    measure(state, "xlsx", [](QTemporaryDir& dir) {
        std::optional<bool> spreadsheet = true;
        TListado lst;
        lst.cSpreadsheetFile = dir.filePath(QStringLiteral("listado.xlsx"));
        lst.New(QStringLiteral("Diario"), &spreadsheet, {}, false);
        writeListing(lst);
    });
}

BENCHMARK(BM_RecordingSink)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Spreadsheet)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KeepClosed keepClosed;
    // keepClosed lives until main returns, which covers every benchmark.
    setUrlOpener(&keepClosed);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // operator[] inserts a default Measure when the recording benchmark was filtered out. The
    // ratio falls back to 0.0 whenever the baseline's seconds are not above zero.
    const Measure base = measures["recording"];
    for (const auto& [name, m] : measures)
        std::printf("%-10s %8.2f s  peak %7.1f MB  time x%.1f of the recording sink\n", name.c_str(), m.seconds,
                    m.peakMB, base.seconds > 0 ? m.seconds / base.seconds : 0.0);
    return 0;
}
