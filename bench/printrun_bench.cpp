// The print run of a form: a detail band of six pictured fields and a line
// over a table of rows, into a PDF file at 600 dpi; and field substitution
// and expressions alone. Each case prints its time and peak memory at the end.
#include "printforms/impreso.h"
#include "printforms/tablas.h"

#include "platform/sqlitedatasource.h"

#include "measure.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

using namespace lodrix;

namespace {

// Keyed by case name, so the summary in main prints one line per case in name order; a case that
// runs again overwrites its entry.
std::map<std::string, bench::Measure> results;

// Every field is declared with the same "C", 10, 0 triple whatever its values hold. The names
// carry the alias "t", which matches the band's Tabla and the key under which the table is
// inserted into form.Tablas.
std::shared_ptr<QVImpresoTablaMemoria> rows(int count)
{
    QList<QVImpresoCampo> fields;
    for (const char* name : {"t.Fecha", "t.Cuenta", "t.Concepto", "t.Debe", "t.Haber", "t.Saldo"})
        fields.append({QString::fromLatin1(name), "C", 10, 0});
    QList<Row> data;
    data.reserve(count);
    // Dates cycle through the 366 days from 1 January 2024: row 400 gets 400 % 366 = 34, which is
    // 4 February. The account is "43000" plus i % 100000 padded to five digits: row 42 gives
    // "4300000042".
    for (int i = 0; i < count; ++i)
        data.append(Row{Value(QDate(2024, 1, 1).addDays(i % 366)), Value(QStringLiteral("43000%1").arg(i % 100000, 5, 10, QChar(u'0'))),
                        Value(QStringLiteral("Factura %1").arg(i)), Value(i * 1.25), Value(0.0), Value(i * 10.5)});
    return std::make_shared<QVImpresoTablaMemoria>(fields, data);
}

// The six columns sit side by side with a 2-unit gap: 0+20, 22+22, 46+60, 108+25, 135+25 and
// 162+28. The last ends at 190, the width of the line drawn under them.
void detailForm(QVImpreso& form, int count)
{
    QVImpresoPagina* page = form.appendPage();
    auto* band = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Detalle"), kDetalle, 5));
    // This must match the key under which rows(count) is inserted at the end, or the band's fields
    // have no table to read.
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
        // The comma operators set position and size in one statement; Y is left as it is, so every
        // field shares the band's top.
        item->X = c.x, item->Ancho = c.width, item->Alto = 4;
    }
    QVImpresoItem* line = band->AddItem(makeItem(ItemKind::Linea, band));
    line->Y = 4.5, line->Ancho = 190, line->Alto = 0.1;
    form.Tablas.insert(QStringLiteral("t"), rows(count));
}

// The form and all its rows are built inside the measured body, so the time covers generating
// 20,000 or 40,000 rows as well as printing them. Each run overwrites the same PDF, and the
// temporary folder goes away when the function returns.
void BM_DetailToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const int count = int(state.range(0));
    results["pdf " + std::to_string(count) + " rows"] = bench::measureRuns(state, [&] {
        QVImpreso form;
        detailForm(form, count);
        // A failed print marks the case as errored but still lets the measured run finish.
        if (!form.Print(QString(), false, dir.filePath(QStringLiteral("detalle.pdf"))))
            state.SkipWithError("the form was not printed");
    });
}

// The table is opened once, outside the measured body, so the runs time only the calls to Evaluar.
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

// Fields of a query, by alias and by full name, as a detail over a company
// file reads them on every row.
void BM_QuerySubstitutions(benchmark::State& state)
{
    // The ":memory:" database exists only while db does, which is the whole case, and it holds a
    // single row.
    SqliteDataSource db;
    if (!db.Connect(QStringLiteral(":memory:"), false))
        return state.SkipWithError("no database");
    db.Execute(QStringLiteral("CREATE TABLE Diario(Fecha INTEGER, Cuenta TEXT, Concepto TEXT, Debe REAL, Haber REAL, Saldo REAL)"));
    db.Execute(QStringLiteral("INSERT INTO Diario VALUES(45300, '4300000001', 'Factura 1', 100.5, 0, 100.5)"));
    QVImpreso form;
    auto diario = std::make_shared<QVImpresoTablaSql>(db, QStringLiteral("SELECT * FROM Diario"));
    form.Tablas.insert(QStringLiteral("d"), diario);
    diario->Open();
    const QString text = QStringLiteral("[d.Cuenta] [d.Concepto] [Diario.Saldo]");
    results["100,000 query fields"] = bench::measureRuns(state, [&] {
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(form.Evaluar(text));
    });
}

// An expression over fields, as band conditions and groups are.
void BM_ExpressionsOverFields(benchmark::State& state)
{
    QVImpreso form;
    form.Campos.insert(QStringLiteral("A"), Value(1234.5));
    form.Campos.insert(QStringLiteral("B"), Value(QStringLiteral("Pérez & Hijos")));
    const QString expression = QStringLiteral("A > 1000 .AND. B = 'Pérez'");
    results["100,000 expressions"] = bench::measureRuns(state, [&] {
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(form.EvaluarExpresion(expression, true));
    });
}

}  // namespace

// Registration order sets the run order, and the fixed iteration counts keep the 40,000-row PDF to
// a single run.
BENCHMARK(BM_QuerySubstitutions)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExpressionsOverFields)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DetailToPdf)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Substitutions)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // The platform must be chosen before QGuiApplication is constructed, so the PDF can be painted
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nprint run summary\n");
    for (const auto& [name, m] : results)
        std::printf("%-24s %8.3f s  peak %7.1f MB\n", name.c_str(), m.seconds, m.peakMB);
    // The exit code is 0 even when a case was skipped with an error.
    return 0;
}
