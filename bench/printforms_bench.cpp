// Loading and saving a print form of 10,000 items (texts and rectangles with
// several properties each, in one band and in the background). Copying the
// form's bytes is the baseline against which both are read.
#include "printforms/impreso.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace lodrix;

namespace {

constexpr int kItems = 10000;

QByteArray tenThousandItemForm()
{
    QVImpreso form;
    QVImpresoPagina* page = form.AddPagina();
    QVImpresoBanda* detail = page->Items()[2].get();
    for (int i = 0; i < kItems; ++i) {
        QVImpresoBanda* band = i % 2 ? detail : &page->Fondo();
        QVImpresoItem* item = band->AddItem(makeItem(i % 3 ? ItemKind::Texto : ItemKind::Rectangulo, nullptr));
        item->X = 10 + (i % 19) * 9.5;
        item->Y = 5 + (i % 53) * 5.25;
        item->Ancho = 30;
        item->Color = i % 7 ? -1 : 15132390;
        item->Texto = QStringLiteral("[Casilla%1] Liquidación").arg(i % 75);
        item->Picture = QStringLiteral("@EZ 99,999,999.99");
        item->Justificacion = 2;
    }
    return form.saveText();
}

void BM_CopyBytes(benchmark::State& state)
{
    const QByteArray text = tenThousandItemForm();
    for (auto _ : state) {
        QByteArray copy(text.constData(), text.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["bytes"] = double(text.size());
}

void BM_Load(benchmark::State& state)
{
    const QByteArray text = tenThousandItemForm();
    for (auto _ : state) {
        QVImpreso form;
        form.loadText(text);
        benchmark::DoNotOptimize(form.Paginas().size());
    }
}

void BM_Save(benchmark::State& state)
{
    QVImpreso form;
    form.loadText(tenThousandItemForm());
    for (auto _ : state)
        if (!form.Save(QStringLiteral("BENCH_0001.qvfto")))
            state.SkipWithError("the form could not be saved");
}

}  // namespace

BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Forms are saved in the working folder: one of the run's own.
    QTemporaryDir work;
    qputenv("LODRIX_DIR", work.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
