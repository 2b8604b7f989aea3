// Reads any bytes as the lines of an imported subaccount or journal text
// file, in either layout, with DOS text or not and either separator (the
// first byte chooses), and assembles the journal lines' invoices: no crash,
// no sanitizer report, and what is accepted keeps the readers' promises.

#include "imports/invoiceassembler.h"
#include "imports/textfields.h"
#include "platform/codec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    lodrix::TextFormat format;
    format.layout = data[0] & 1 ? lodrix::ImportLayout::Quembra : lodrix::ImportLayout::Own;
    format.dos = (data[0] & 2) != 0;
    format.separator = data[0] & 4 ? QStringLiteral("|") : QStringLiteral(";");
    const QString text = lodrix::fromWindows1252(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    lodrix::InvoiceAssembler assembler([](const QString&) { return qint64(7); });
    lodrix::ImportedLines entry;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.size() > lodrix::kMaxImportLineLength)
            continue;
        if (const auto s = lodrix::parseSubaccountLine(line.trimmed(), format)) {
            check(!s->codigo.trimmed().isEmpty() && !s->titulo.trimmed().isEmpty(), "subaccount without code or title");
            check(s->titulo.size() <= 60 && s->nif.size() <= 15 && s->pais.size() <= 2, "subaccount field too wide");
            check(s->ctrl347 == QLatin1String("S") || s->ctrl347 == QLatin1String("N"), "347 mark");
        }
        auto parsed = lodrix::parseJournalTextLine(line.trimmed(), format);
        if (!parsed)
            continue;
        const lodrix::ImportedLine& l = parsed->line;
        check(l.fecha.isValid(), "invalid date accepted");
        check(l.dh == QLatin1String("D") || l.dh == QLatin1String("H"), "side");
        check(l.asiento.size() == 6 && l.concepto.size() <= 50 && l.numDoc.size() <= 25, "field widths");
        check(l.debe.isZero() || l.haber.isZero(), "both sides");
        if (!entry.isEmpty() && (entry.first().fecha != l.fecha || entry.first().asiento != l.asiento)) {
            assembler.drop(entry);
            entry.clear();
        }
        assembler.addText(std::move(*parsed), entry, format.layout);
    }
    assembler.drop(entry);
    for (const lodrix::ImportedLine& l : entry)
        if (l.iva)
            check(!l.iva->numDoc.isEmpty() && !l.iva->cliProv.isEmpty(),
                  "an incomplete invoice left on its line");
    return 0;
}
