#pragma once
// Assembling the invoices of an imported journal file: at most one invoice
// is open at a time, attached to the line that opened it, until the line
// that carries its figures completes it.

#include "imports/journalreader.h"

#include <functional>
#include <memory>

namespace lodrix {

class InvoiceAssembler {
public:
    // The highest sequence of the VAT book's numbers "prefix-n" (0 when none).
    using SequenceLookup = std::function<qint64(const QString& prefix)>;
    explicit InvoiceAssembler(SequenceLookup lookup = {}) : lookup_(std::move(lookup)) {}

    // Append the line to the entry's lines, opening, reopening or completing
    // the invoice it concerns.
    void addText(ParsedTextLine parsed, ImportedLines& entry, ImportLayout layout);
    void addJson(ParsedJsonLine parsed, ImportedLines& entry);
    // Detaches an invoice still being assembled from its line, so nothing of
    // it is posted or reaches a later entry.
    void drop(ImportedLines& entry);
    bool hasOpenInvoice() const { return bool(open_); }

private:
    void open(ImportedLine& line, const QString& libro, const QString& claveFactura, const QString& claveRegimen,
              const QDate& fecha, const QString& ventComp);

    SequenceLookup lookup_;
    std::shared_ptr<books::Invoice> open_;
};

// The regime key a VAT book letter gives.
QString regimeOfBook(const QString& libro);

}  // namespace lodrix
