// The editable grid over 50,000 to 200,000 rows of 9 columns: loading must
// grow linearly with the rows, moving to the last row and paging down must
// not grow at all. The ratios 200,000/50,000 are printed at the end.
// Painting only formats the cells in view: a first paint, and a page down
// with its paint, cost the same over 1,000 and 200,000 rows (ratio printed
// too). Bounds: loading 200,000 rows at most 5 times 50,000 (4 is linear);
// the others at most twice their time over the fewer rows.
#include "grid/gridpainter.h"
#include "grid/xeditbrowse.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"

#include <benchmark/benchmark.h>

#include "support/bounds.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

using namespace lodrix;

namespace {

constexpr int kFewRows = 50000;
constexpr int kManyRows = 200000;
// 50,000 is the base for the load and navigation ratios; 1,000 is the base for the paint ratios.
constexpr int kPaintFewRows = 1000;
// Mean seconds per iteration, by benchmark name and then row count. main divides the 200,000-row
// figure by whichever base count is present.
std::map<std::string, std::map<int, double>> secondsPer;

// Starts on construction; seconds() reads the elapsed time without stopping it.
struct Stopwatch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
};

GridRow journalLine(int i)
{
    return GridRow{Value(QDate(2024, 1, 1).addDays(i % 365)),
                   Value(QString::number(i / 4).rightJustified(6, u'0')),
                   Value(QString::number(i * 2).rightJustified(6, u'0')),
                   Value(QStringLiteral("4300000%1").arg(i % 1000, 3, 10, QLatin1Char('0'))),
                   Value(QStringLiteral("Factura nº %1").arg(i)),
                   Value((i % 997) * 1.25),
                   Value(0.0),
                   Value(QStringLiteral("F-%1").arg(i)),
                   Value(QStringLiteral("    "))};
}

void addColumns(XEditBrowse& grid)
{
    const char* titles[] = {"Fecha", "Asiento", "Apunte", "Subcuenta", "Concepto", "Debe", "Haber", "Documento",
                            "Enlace"};
    // Columns are numbered from 1, each 80 wide.
    for (int i = 0; i < 9; ++i)
        grid.AddCol(i + 1, {}, QString::fromLatin1(titles[i]), 80);
}

GridRows journal(int rows)
{
    GridRows data;
    data.reserve(rows);
    for (int i = 0; i < rows; ++i)
        data << journalLine(i);
    return data;
}

// A grid of 30 visible rows over `rows` journal lines.
std::unique_ptr<XEditBrowse> loadedGrid(int rows)
{
    auto grid = std::make_unique<XEditBrowse>();
    addColumns(*grid);
    // The client area is exactly 30 row heights tall, so the view shows the same 30 rows whatever
    // the data size.
    grid->SetClientSize(700, 30 * grid->nRowHeight);
    grid->SetData(journal(rows));
    return grid;
}

void record(const char* name, int rows, double seconds, int64_t iterations)
{
    // A later call with the same name and row count overwrites the earlier figure.
    secondsPer[name][rows] = seconds / double(iterations);
}

// Each iteration builds the rows and a new grid, so the time should grow linearly with the rows.
void BM_LoadArray(benchmark::State& state)
{
    const int rows = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        Stopwatch watch;
        auto grid = loadedGrid(rows);
        benchmark::DoNotOptimize(grid->nLen());
        total += watch.seconds();
    }
    record("load array", rows, total, state.iterations());
    state.SetComplexityN(rows);
}

void BM_LoadDataset(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    SqliteDataSource db;
    db.Connect(dir.filePath(QStringLiteral("Conta001.db")), false);
    // The table is created and filled once, outside the loop. Each iteration times the query, its
    // opening, a fresh grid over it and the move to the last row.
    db.Execute(QStringLiteral("CREATE TABLE Diario (Fecha DATE, Asiento VARCHAR(6), Apunte VARCHAR(6), "
                              "Subcuenta VARCHAR(10), Concepto VARCHAR(40), Debe CURRENCY(13,2), "
                              "Haber CURRENCY(13,2), Documento VARCHAR(10), Enlace VARCHAR(4))"));
    // All the inserts go in one transaction.
    db.BeginTrans();
    for (int i = 0; i < rows; ++i)
        db.Execute(QStringLiteral("INSERT INTO Diario VALUES (?,?,?,?,?,?,?,?,?)"), journalLine(i).cells());
    db.CommitTrans();
    double total = 0;
    for (auto _ : state) {
        Stopwatch watch;
        auto table = db.Query(QStringLiteral("SELECT * FROM Diario"));
        table->Open();
        XEditBrowse grid;
        grid.SetClientSize(700, 30 * grid.nRowHeight);
        grid.SetTable(table.get());
        grid.GoBottom();
        benchmark::DoNotOptimize(table->RecNo());
        total += watch.seconds();
    }
    record("load dataset", rows, total, state.iterations());
    state.SetComplexityN(rows);
}

void BM_GoBottom(benchmark::State& state)
{
    const int rows = int(state.range(0));
    auto grid = loadedGrid(rows);
    // The stopwatch spans the whole loop; record divides by the iterations to give one
    // top-and-bottom pair.
    Stopwatch watch;
    for (auto _ : state) {
        grid->GoTop();
        grid->GoBottom();
        benchmark::DoNotOptimize(grid->nRow());
    }
    record("top and bottom", rows, watch.seconds(), state.iterations());
    state.SetComplexityN(rows);
}

void BM_PageDown(benchmark::State& state)
{
    const int rows = int(state.range(0));
    auto grid = loadedGrid(rows);
    Stopwatch watch;
    for (auto _ : state) {
        // At the last row the cursor goes back to the top, so every iteration really pages instead
        // of staying at the end.
        if (grid->nRow() >= grid->nLen())
            grid->GoTop();
        grid->GoPageDown();
        benchmark::DoNotOptimize(grid->nFirstRow());
    }
    record("page down", rows, watch.seconds(), state.iterations());
    state.SetComplexityN(rows);
}

void paintInto(XEditBrowse& grid, QImage& image)
{
    // Paints the client area with the application palette and focus on, through a new painter each
    // call.
    GridPaintState state;
    state.palette = QApplication::palette();
    state.focused = true;
    QPainter painter(&image);
    GridPainter(grid, state).paintClient(painter);
}

void BM_FirstPaint(benchmark::State& state)
{
    const int rows = int(state.range(0));
    auto grid = loadedGrid(rows);
    // The image matches the client size, so one paint covers the whole visible area.
    QImage image(grid->clientWidth(), grid->clientHeight(), QImage::Format_RGB32);
    Stopwatch watch;
    for (auto _ : state) {
        grid->GoTop();
        paintInto(*grid, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    record("first paint", rows, watch.seconds(), state.iterations());
}

void BM_PageDownAndPaint(benchmark::State& state)
{
    const int rows = int(state.range(0));
    auto grid = loadedGrid(rows);
    QImage image(grid->clientWidth(), grid->clientHeight(), QImage::Format_RGB32);
    Stopwatch watch;
    for (auto _ : state) {
        if (grid->nRow() >= grid->nLen())
            grid->GoTop();
        grid->GoPageDown();
        paintInto(*grid, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    record("page down and paint", rows, watch.seconds(), state.iterations());
}

// The paint and navigation benchmarks leave the iteration count to the library. The loads fix it
// because each one builds a large grid.
BENCHMARK(BM_FirstPaint)->Arg(kPaintFewRows)->Arg(kManyRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDownAndPaint)->Arg(kPaintFewRows)->Arg(kManyRows)->Unit(benchmark::kMicrosecond);
// 100,000 adds a middle point for the linear fit; the printed ratios use only the outer counts.
BENCHMARK(BM_LoadArray)->Arg(kFewRows)->Arg(100000)->Arg(kManyRows)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadDataset)->Arg(kFewRows)->Arg(kManyRows)->Unit(benchmark::kMillisecond)->Iterations(2)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_GoBottom)->Arg(kFewRows)->Arg(100000)->Arg(kManyRows)->Complexity(benchmark::o1);
BENCHMARK(BM_PageDown)->Arg(kFewRows)->Arg(100000)->Arg(kManyRows)->Complexity(benchmark::o1);

}  // namespace

int main(int argc, char** argv)
{
    // Selects the offscreen platform unless the environment already names one, so the run needs no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::runBenchmarks();
    // Each benchmark's ratio is printed against every base count it has: loads and navigation
    // against 50,000, paints against 1,000.
    for (const auto& [name, byRows] : secondsPer)
        for (const int few : {kFewRows, kPaintFewRows})
            if (byRows.count(few) && byRows.count(kManyRows)) {
                const double ratio = byRows.at(kManyRows) / byRows.at(few);
                std::printf("%s, %d/%d rows: %.2f\n", name.c_str(), kManyRows, few, ratio);
                // Names starting with "load" are expected to be linear, where 4 is exact and 5 is
                // the bound. All the others are bounded by 2.
                const bool linear = name.rfind("load", 0) == 0;
                bench::bounds().atMost(name + ", " + std::to_string(kManyRows) + "/" + std::to_string(few) + " rows",
                                       ratio, linear ? 5.0 : 2.0);
            }
    // The exit code is the bounds report's result.
    return bench::bounds().report();
}
