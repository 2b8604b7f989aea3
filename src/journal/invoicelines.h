#pragma once
// The journal lines an invoice posts: base, VAT, self-assessed VAT, total,
// withholding and its counterpart. Pure: the journal and the invoice form's
// own save both take their lines from here.

#include "core/companysettings.h"
#include "journal/invoicereading.h"
#include "journal/journalline.h"

#include <QList>

namespace lodrix {

struct InvoiceLine {
    enum class Kind { Base, Iva, IvaNoDeducible, IvaAutorepercutido, Total, Retencion, ContrapartidaRetencion };
    Kind kind;
    QString cuenta;
    bool debe = true;
    Amount importe;  // never negative
};

// Every line takes its side from the sign of its own amount, so credit notes
// (negative amounts) and withholding always balance. The amounts are what
// the invoice changes in the books (a substitution posts the difference
// from the invoice it replaces); a self-assessed invoice posts its VAT as
// input and as output VAT; an issued reverse-charge invoice posts none, its
// customer owes it; the VAT and surcharge a retailer under the surcharge
// regime bears go to the purchase's own subaccount, as part of its cost.
QList<InvoiceLine> invoiceLines(const books::Invoice& invoice, const InvoiceAccounts& accounts);

// The message naming the control subaccount setting a line of the invoice
// needs and the settings row leaves empty; empty when none is missing.
QString missingControlAccount(const books::Invoice& invoice, const InvoiceAccounts& accounts);

// Puts a generated line into a journal line: subaccount, side and amount, the
// invoice's concept and number, and the link "I" + the line's own bill mark
// + the book type + its own bill type (a bill on a reused line survives).
void applyInvoiceLine(JournalLine& line, const InvoiceLine& generated, const books::Invoice& invoice);

// Whether a journal line is one of the invoice's (same book and number):
// generated from it, or when `generatedOnly` is false also typed by hand.
bool isLineOfInvoice(const JournalLine& line, const books::Invoice& invoice, bool generatedOnly);

}  // namespace lodrix
