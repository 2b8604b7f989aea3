// Any bytes as a run of VAT book records for the invoice assembly: each
// record takes five bytes (type, date, number, base and stored VAT). No
// crash; no invoice has more than five lines or an empty run; merged totals
// add up.

#include "imports/pelvadoroimport.h"

#include <cstdint>
#include <cstdlib>

using namespace lodrix;

namespace {

void check(const std::optional<PelvadoroInvoiceAssembler::Invoice>& invoice, QList<PelvadoroVatLine>& stored)
{
    if (!invoice)
        return;
    if (invoice->lines.isEmpty() || invoice->lines.size() > 5 || invoice->dropped < 0)
        std::abort();
    const PelvadoroInvoiceTotals t = pelvadoroInvoiceTotals(stored, 15, invoice->lines, invoice->tipoIrpf);
    if (t.lines.size() > 5)
        std::abort();
    Amount base;
    for (const PelvadoroVatLine& l : t.lines)
        base += l.base;
    if (base != t.base || t.total != t.base + t.iva + t.recargo - t.irpf)
        std::abort();
    stored = t.lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PelvadoroInvoiceAssembler assembler;
    QList<PelvadoroVatLine> stored;
    static const char* const types[] = {"S", "R", "X", ""};
    for (std::size_t i = 0; i + 5 <= size; i += 5) {
        PelvadoroVatRecord r;
        r.tipo = QString::fromLatin1(types[data[i] & 3]);
        r.fecha = (data[i] & 4) ? QDate() : QDate(2024, 1, 1 + (data[i + 1] & 7));
        r.numDoc = (data[i] & 8) ? QString() : QString::number(data[i + 1] >> 3);
        r.base = Amount::fromCents(qint64(std::int16_t(data[i + 2] | data[i + 3] << 8)) * 97);
        r.tipoIva = double(data[i + 4] & 31);
        r.tipoRec = (data[i] & 16) ? 5.2 : 0;
        r.cuotIva = r.base.percent(r.tipoIva) + Amount::fromCents((data[i + 4] >> 5) - 3);
        r.tipoIrpf = (data[i] & 32) ? 15 : 0;
        check(assembler.add(r), stored);
    }
    check(assembler.finish(), stored);
    return 0;
}
