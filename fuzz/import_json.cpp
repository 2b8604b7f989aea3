// Reads any bytes as an imported JSON journal file and assembles its
// invoices: no crash, no sanitizer report, and what is accepted keeps the
// reader's promises.

#include "imports/invoiceassembler.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Reports the broken promise on stderr and aborts, so the fuzzer keeps the input as a crash.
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
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Malformed JSON and any document whose top level is not an array end the input without
    // checks.
    if (!document.isArray())
        return 0;
    lodrix::InvoiceAssembler assembler;
    lodrix::ImportedLines entry;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject()) {
            assembler.drop(entry);
            continue;
        }
        auto parsed = lodrix::parseJsonLine(element);
        // Elements that parseJsonLine rejects are skipped and leave the gathered entry as it is.
        if (!parsed)
            continue;
        const lodrix::ImportedLine& l = parsed->line;
        // Whatever parseJsonLine accepts must hold a valid date, a non-blank subaccount, fields of
        // at most 10, 50 and 6 characters, and no more than five VAT lines.
        check(l.fecha.isValid() && !l.cuenta.trimmed().isEmpty(), "line without date or subaccount");
        check(l.cuenta.size() <= 10 && l.concepto.size() <= 50 && l.asiento.size() <= 6, "field widths");
        check(parsed->lineas.size() <= 5, "more than five VAT lines");
        // An entry gathers lines that share the first line's date and asiento; a change in either
        // closes it, so "000001" then "000002" on one date give two entries.
        if (!entry.isEmpty() && (entry.first().fecha != l.fecha || entry.first().asiento != l.asiento)) {
            assembler.drop(entry);
            entry.clear();
        }
        assembler.addJson(std::move(*parsed), entry);
    }
    // The last entry is closed here, after which no invoice may stay open.
    assembler.drop(entry);
    check(!assembler.hasOpenInvoice(), "an invoice left open");
    return 0;
}
