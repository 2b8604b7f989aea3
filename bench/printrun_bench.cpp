// The print run of a form: a detail band of six pictured fields and a line
// over a table of rows, into a PDF file at 600 dpi; and field substitution
// alone. Each case prints its time and peak memory at the end.
#include "printforms/impreso.h"
#include "printforms/tablas.h"

#include "measure.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

using namespace lodrix;

namespace {

std::map<std::string, bench::Measure> results;

std::shared_ptr<QVImpresoTablaMemoria> rows(int count)
{
    QList<QVImpresoCampo> fields;
    for (const char* name : {"t.Fecha", "t.Cuenta", "t.Concepto", "t.Debe", "t.Haber", "t.Saldo"})
        fields.append({QString::fromLatin1(name), "C", 10, 0});
    QList<Row> data;
    data.reserve(count);
    for (int i = 0; i < count; ++i)
        data.append(Row{Value(QDate(2024, 1, 1).addDays(i % 366)), Value(QStringLiteral("43000%1").arg(i % 100000, 5, 10, QChar(u'0'))),
                        Value(QStringLiteral("Factura %1").arg(i)), Value(i * 1.25), Value(0.0), Value(i * 10.5)});
    return std::make_shared<QVImpresoTablaMemoria>(fields, data);
}

void detailForm(QVImpreso& form, int count)
{
    QVImpresoPagina* page = form.appendPage();
    auto* band = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Detalle"), kDetalle, 5));
    band->Tabla = QStringLiteral("t");
    const struct {
        const char* field;
        const char* picture;
        double x, width;
    } columns[] = {{"[t.Fecha]", "", 0, 20},  {"[t.Cuenta]", "@K 9999999999", 22, 22}, {"[t.Concepto]", "", 46, 60},
                   {"[t.Debe]", "@EZ 99,999,999.99", 108, 25}, {"[t.Haber]", "@EZ 99,999,999.99", 135, 25},
                   {"[t.Saldo]", "@E 99,999,999.99", 162, 28}};
    for (const auto& c : columns) {
        QVImpresoItem* item = band->AddItem(makeItem(ItemKind::Texto, band));
        item->Texto = QString::fromLatin1(c.field);
        item->Picture = QString::fromLatin1(c.picture);
        item->X = c.x, item->Ancho = c.width, item->Alto = 4;
    }
    QVImpresoItem* line = band->AddItem(makeItem(ItemKind::Linea, band));
    line->Y = 4.5, line->Ancho = 190, line->Alto = 0.1;
    form.Tablas.insert(QStringLiteral("t"), rows(count));
}

void BM_DetailToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const int count = int(state.range(0));
    results["pdf " + std::to_string(count) + " rows"] = bench::measureRuns(state, [&] {
        QVImpreso form;
        detailForm(form, count);
        if (!form.Print(QString(), false, dir.filePath(QStringLiteral("detalle.pdf"))))
            state.SkipWithError("the form was not printed");
    });
}

void BM_Substitutions(benchmark::State& state)
{
    QVImpreso form;
    form.Campos.insert(QStringLiteral("A"), Value(1234.5));
    form.Campos.insert(QStringLiteral("B"), Value(QStringLiteral("Pérez & Hijos")));
    auto table = rows(1);
    form.Tablas.insert(QStringLiteral("t"), table);
    table->Open();
    const QString text = QStringLiteral("[A] [B] [t.Concepto]");
    const QString picture = QStringLiteral("@!");
    results["100,000 substitutions"] = bench::measureRuns(state, [&] {
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(form.Evaluar(text, i % 2 ? picture : QString()));
    });
}

}  // namespace

BENCHMARK(BM_DetailToPdf)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Substitutions)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nprint run summary\n");
    for (const auto& [name, m] : results)
        std::printf("%-24s %8.3f s  peak %7.1f MB\n", name.c_str(), m.seconds, m.peakMB);
    return 0;
}
