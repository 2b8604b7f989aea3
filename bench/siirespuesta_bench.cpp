// The agency's answer to an immediate-supply submission of 10,000 issued
// invoices of a generated year: the answer read, and read with its receipt
// codes stored on the invoices (one transaction).
#include "core/empresa.h"
#include "platform/sqlitedatasource.h"
#include "tax/siirespuesta.h"

#include "support/benchcompany.h"

#include <benchmark/benchmark.h>

using namespace lodrix;

namespace {

// Built once per run and cached by shape, so both benchmarks share the same plain company: 200,000
// journal lines, with 0 letting the generator pick its default number of third parties.
const bench::JournalShape kYear{200000, 0};
// Goes into the query's LIMIT; a year with fewer issued invoices (Tipo='R') gives a shorter
// answer, and `lines` reports how many were written.
constexpr int kLines = 10000;

// Every issued invoice of the year up to kLines, accepted but one in ten.
QString answer(TEMPRESA& c, int& lines)
{
    // Every answer line names the company's own NIF as issuer, so in the storing benchmark it
    // matches the NIF passed to guardarCsvSii.
    const QString nif = c.config(QStringLiteral("NIF")).toText();
    QString body;
    lines = 0;
    // Ordered by date and number so each run builds the same answer; Trim drops the padding of
    // NumDoc.
    Statement q(*c.database(),
                QStringLiteral("SELECT Trim(NumDoc),Fecha FROM LibroIva WHERE Tipo='R' ORDER BY Fecha,NumDoc LIMIT ?"),
                {Value(kLines)});
    while (q.step()) {
        const bool ok = lines % 10 != 9;
        body += QStringLiteral("<siiR:RespuestaLinea><siiR:IDFactura><sii:IDEmisorFactura><sii:NIF>%1</sii:NIF>"
                               "</sii:IDEmisorFactura><sii:NumSerieFacturaEmisor>%2</sii:NumSerieFacturaEmisor>"
                               "<sii:FechaExpedicionFacturaEmisor>%3</sii:FechaExpedicionFacturaEmisor></siiR:IDFactura>"
                               "<siiR:EstadoRegistro>%4</siiR:EstadoRegistro>%5</siiR:RespuestaLinea>\r\n")
                    .arg(nif, q.value(0).toText(), q.value(1).toDate().toString(QStringLiteral("dd-MM-yyyy")),
                         ok ? QStringLiteral("Correcto") : QStringLiteral("Incorrecto"),
                         ok ? QString()
                            : QStringLiteral("<siiR:DescripcionErrorRegistro>Codigo[1100].NIF no identificado"
                                             "</siiR:DescripcionErrorRegistro>"));
        ++lines;
    }
    // The envelope holds one CSV element ahead of all the lines, and the lines end with CRLF.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
                          "xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body>"
                          "<siiR:RespuestaLRFacturasEmitidas xmlns:siiR=\"urn:r\" xmlns:sii=\"urn:s\">"
                          "<siiR:CSV>A1B2C3D4E5F6G7H8</siiR:CSV>\r\n")
           + body + QStringLiteral("</siiR:RespuestaLRFacturasEmitidas></env:Body></env:Envelope>");
}

void BM_ReadAnswer10000(benchmark::State& state)
{
    // false asks for the plain copy, not the enciphered one.
    TEMPRESA& c = bench::openBenchCompany(kYear, false);
    int lines = 0;
    // Built once, outside the loop, so only the parsing is timed.
    const QString text = answer(c, lines);
    qsizetype accepted = 0;
    for (auto _ : state)
        accepted = leerRespuestaSii(text, false)->correctos.size();
    state.counters["lines"] = lines;
    state.counters["accepted"] = double(accepted);
    // Counted in UTF-8 bytes, in decimal megabytes.
    state.counters["MB"] = double(text.toUtf8().size()) / 1e6;
}

void BM_ReadAndStoreAnswer10000(benchmark::State& state)
{
    TEMPRESA& c = bench::openBenchCompany(kYear, false);
    // The config table is refreshed before answer() runs, so that answer() reads this NIF and not
    // the cached one.
    c.database()->Execute(QStringLiteral("UPDATE Config SET NIF='B12345678'"));
    c.configTable()->Refresh();
    int lines = 0;
    const QString text = answer(c, lines);
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts with blank codes, and this reset is left out of the timing.
        c.database()->Execute(QStringLiteral("UPDATE LibroIva SET CSV=''"));
        state.ResumeTiming();
        SiiRespuesta r = *leerRespuestaSii(text, false);
        // A failed store stops the case with an error, which BoundsReporter then records as a
        // missed bound.
        if (!guardarCsvSii(*c.database(), r, QStringLiteral("B12345678")))
            state.SkipWithError("the codes were not stored");
        stored = r.guardados;
    }
    state.counters["lines"] = lines;
    state.counters["stored"] = stored;
}

}  // namespace

// Three iterations apiece, reported in milliseconds.
BENCHMARK(BM_ReadAnswer10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAndStoreAnswer10000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Runs on the offscreen platform with statement errors sent to stderr, closes the companies
    // and returns non-zero when a bound was missed.
    return bench::runCompanyBenchmarks(argc, argv);
}
