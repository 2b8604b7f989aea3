#pragma once
// How an invoice of the VAT books is read, once, for everything that
// counts it: the journal lines it posts, the 303's boxes, the 340's
// records, the immediate-supply request and (through the lines the journal
// posts) the 347. Who owes its VAT, which kind of operation it is, and what
// it changes in the books are decided here and nowhere else.

#include "books/bookrecords.h"

#include <QList>
#include <QString>

namespace lodrix {

struct InvoiceReading {
    bool issued = false;
    bool igic = false;          // the Canary Islands' tax: no VAT return holds it
    bool capitalGoods = false;
    bool cashBasis = false;     // its VAT accrues as it is paid
    bool intraEu = false;       // an intra-EU operation
    // A received intra-EU acquisition (flag, or regime "09"): the holder
    // owes its VAT and deducts it.
    bool intraEuAcquisition = false;
    // "Inv.Sujeto Pasivo" ticked, or operation key "I": the buyer owes the
    // VAT, whichever book holds the invoice.
    bool reverseCharge = false;
    // Keyed as correcting another invoice: type R1-R5, or operation key
    // "D" or "3".
    bool rectifying = false;
    // Its base is below zero: a credit note, however keyed.
    bool negative = false;
    // A rectifying invoice by substitution ("S") takes the place of the one
    // it replaces: only the difference is new.
    bool substitution = false;
    bool simplified = false;     // F2 or R5: a ticket
    bool groupsTickets = false;  // F3: replaces tickets already issued
    bool summary = false;        // F4: a summary entry of a run of invoices
    bool import = false;         // received F5: a customs document
    // Received with an equivalence surcharge: only a retailer under that
    // regime is charged one, and it deducts neither the VAT nor the
    // surcharge; both are part of what it bought.
    bool surchargeBorne = false;

    // It corrects what was declared before: the returns' rectification
    // boxes and keys.
    bool correction() const { return rectifying || negative; }
    // Issued under reverse charge: the customer owes and declares the VAT
    // the invoice shows; the holder neither charges nor deducts it.
    bool vatOwedByCustomer() const { return issued && reverseCharge; }
    // Received, and its input VAT is deducted: on 472 and in the returns'
    // deductible boxes.
    bool inputDeducted() const { return !issued && !surchargeBorne; }
    // Received, and the holder owes its VAT as the buyer: posted and
    // declared as input and as output VAT.
    bool selfAssessed() const { return !issued && (reverseCharge || intraEuAcquisition); }
    // Its total leaves the VAT out (the VAT is not paid to the other party).
    bool totalWithoutVat() const { return reverseCharge || intraEuAcquisition; }
    // The returns count the difference from the replaced invoice: a
    // cash-basis substitution accrues its VAT as its own payments come,
    // each a share of the invoice as it now stands.
    bool byDifference() const { return substitution && !cashBasis; }
};

InvoiceReading readInvoice(const books::Invoice& invoice);

// Reverse charge in the books' sense: the total leaves the VAT out.
bool isReverseCharge(const books::Invoice& invoice);

// What the invoice changes in the books: its own amounts, or for a
// substitution its amounts less the replaced invoice's (the replaced
// withholding taken at the invoice's rate on the replaced base, the books
// keep no other). `partyTotal` is what its customer or supplier line
// carries: the total before withholding.
struct PostedAmounts {
    Amount base;
    Amount vat;  // VAT and surcharge
    Amount irpf;
    Amount partyTotal;
};
PostedAmounts postedAmounts(const books::Invoice& invoice, const InvoiceReading& reading);

// The rate lines the returns count, in order: line 1, then every further
// line with a base; the quotas (and rates) cleared when the customer owes
// them; and, when the invoice counts by difference, one more line that
// takes back the replaced invoice (its amounts negated, at the rate of the
// invoice's line that gives its VAT, else the rate they imply).
QList<books::RateLine> taxLines(const books::Invoice& invoice, const InvoiceReading& reading);

// The condition, on the columns of the LibroIva row `alias`, under which it
// is a substitution: for statements that sum what invoices posted.
QString substitutionSql(const QString& alias);

}  // namespace lodrix
