// Loading and saving a print form of 10,000 items (texts and rectangles with
// several properties each, in one band and in the background). Copying the
// form's bytes is the baseline against which both are read. Then the
// 303-shaped test form's first page painted on the design canvas at zoom
// 100 and on a 600-dpi page, and barcode items alone. The design canvas:
// the 303-shaped form painted whole at zoom 200 (again, and for the first
// time), and 100 selected items dragged by the mouse, each move repainting a
// window-sized part.
#include "printforms/designcanvasmodel.h"
#include "printforms/impreso.h"
#include "printforms/itempaint.h"
#include "printforms/items.h"
#include "printforms/pagina.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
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

QByteArray form303()
{
    QFile file(QStringLiteral(LODRIX_TEST_FORMS "/MODELO303.qvfto"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every item of the first page at its band's place, bands stacked.
int paintPage(QPainter& painter, const QVImpresoPagina& page, double pixelsPerMm,
              const std::function<void(const QVImpresoItem&, const QRect&)>& paint)
{
    int items = 0;
    double top = 0;
    for (const auto& band : page.Items()) {
        for (const auto& item : band->Items()) {
            const QRect rect(int(item->X * pixelsPerMm), int((top + item->Y) * pixelsPerMm), int(item->Ancho * pixelsPerMm),
                             int(item->Alto * pixelsPerMm));
            paint(*item, rect);
            ++items;
        }
        top += band->flowHeight();
    }
    (void)painter;
    return items;
}

void BM_Paint303OnScreen(benchmark::State& state)
{
    QVImpreso form;
    form.loadText(form303());
    if (form.Paginas().empty())
        return state.SkipWithError("the 303 test form was not found");
    QImage canvas(210 * 4, 297 * 4, QImage::Format_ARGB32_Premultiplied);
    int items = 0;
    for (auto _ : state) {
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        items = paintPage(painter, *form.Paginas().front(), 4, [&painter](const QVImpresoItem& item, const QRect& rect) {
            paintItemOnScreen(painter, item, rect, 100);
        });
    }
    state.counters["items"] = items;
}

void BM_Paint303At600Dpi(benchmark::State& state)
{
    QVImpreso form;
    form.loadText(form303());
    if (form.Paginas().empty())
        return state.SkipWithError("the 303 test form was not found");
    QImage sheet(int(210 * 600 / 25.4), int(297 * 600 / 25.4), QImage::Format_RGB32);
    PaintContext context;
    context.dotsPerInch = 600;
    for (auto _ : state) {
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        paintPage(painter, *form.Paginas().front(), 600 / 25.4, [&](const QVImpresoItem& item, const QRect& rect) {
            paintItem(painter, item, item.Texto, rect, context);
        });
    }
}

// One barcode item of each kind the "Auto" choice picks, on a 600-dpi page.
void BM_PaintBarcodes(benchmark::State& state)
{
    QImage sheet(int(80 * 600 / 25.4), int(20 * 600 / 25.4), QImage::Format_RGB32);
    PaintContext context;
    context.dotsPerInch = 600;
    QVImpresoBanda band(nullptr, QStringLiteral("Detalle"), kDetalle, 20);
    const std::unique_ptr<QVImpresoItem> item = makeItem(ItemKind::CodigoBarras, &band);
    const QStringList codes = {QStringLiteral("1234567890128"), QStringLiteral("123456"), QStringLiteral("ABC-12"),
                               QStringLiteral("Factura 2024/15")};
    for (auto _ : state) {
        QPainter painter(&sheet);
        for (const QString& code : codes)
            paintItem(painter, *item, code, sheet.rect(), context);
    }
}

// Every paint after the first reuses the items' screen images, as a window
// repainting while the user works does.
void BM_Canvas303AtZoom200(benchmark::State& state)
{
    QVImpreso form;
    form.loadText(form303());
    if (form.Paginas().empty())
        return state.SkipWithError("the 303 test form was not found");
    DesignCanvasModel canvas(form);
    canvas.SetZoom(200);
    const QSize size = canvas.virtualSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const CanvasColors colors;
    for (auto _ : state) {
        QPainter painter(&image);
        canvas.paint(painter, QRect(QPoint(0, 0), size), size.width(), colors);
    }
    state.counters["pixels"] = double(size.width()) * size.height();
}

// The first paint after opening or zooming: every item's screen image made.
void BM_Canvas303AtZoom200FirstPaint(benchmark::State& state)
{
    QVImpreso form;
    form.loadText(form303());
    if (form.Paginas().empty())
        return state.SkipWithError("the 303 test form was not found");
    const CanvasColors colors;
    for (auto _ : state) {
        DesignCanvasModel canvas(form);
        canvas.SetZoom(200);
        QImage image(canvas.virtualSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        canvas.paint(painter, image.rect(), image.width(), colors);
    }
}

void BM_CanvasMove100Items(benchmark::State& state)
{
    QVImpreso form;
    QVImpresoPagina* page = form.AddPagina();
    QVImpresoBanda* detail = page->Items()[2].get();
    detail->Altura = 200;
    for (int i = 0; i < 100; ++i) {
        QVImpresoItem* item = detail->AddItem(makeItem(i % 2 ? ItemKind::Texto : ItemKind::Rectangulo, detail));
        item->X = 10 + (i % 5) * 30;
        item->Y = 20 + (i / 5) * 7;
        item->Texto = QStringLiteral("Casilla %1").arg(i);
    }
    DesignCanvasModel canvas(form);
    for (const auto& item : detail->Items())
        canvas.AddSelection(item.get());
    QImage window(1200, 900, QImage::Format_ARGB32_Premultiplied);
    const CanvasColors colors;
    const QPoint start = canvas.itemRect(*detail->Items().front()).center();
    constexpr int kMoves = 50;
    for (auto _ : state) {
        canvas.leftButtonDown(start, Qt::NoModifier);
        for (int m = 1; m <= kMoves; ++m) {
            // Out and back, so every round starts where the last one did.
            const int step = m <= kMoves / 2 ? m : kMoves - m;
            canvas.mouseMove(start + QPoint(step * 2, step), Qt::NoModifier);
            QPainter painter(&window);
            canvas.paint(painter, window.rect(), window.width(), colors);
        }
        canvas.leftButtonUp(start, Qt::NoModifier);
    }
    // Seconds per move.
    state.counters["per_move"] = benchmark::Counter(double(state.iterations()) * kMoves,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Canvas303AtZoom200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Canvas303AtZoom200FirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasMove100Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintBarcodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint303OnScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint303At600Dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Forms are saved in the working folder: one of the run's own.
    QTemporaryDir work;
    qputenv("LODRIX_DIR", work.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
