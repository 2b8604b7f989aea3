#pragma once
// What the cash-basis payments of an invoice may be. A payment's VAT
// accrues on the payment's date, so it is declared in the fiscal year that
// date falls in: each company takes only the payments of its own year, as
// the books take only its lines. And an invoice is never paid beyond its
// total, or its VAT would be declared more than once.

#include <QList>
#include <QString>

namespace lodrix {

class TEMPRESA;
namespace books {
struct Invoice;
struct Payment;
}

// Why the invoice's payments cannot be stored ("" when they can): a payment
// without a date, or a new or changed one dated outside the company's
// fiscal year (the year it belongs to named), or a stored one of another
// year taken out or changed, or payments that together pass the invoice's
// total (the amount left to pay named). A payment already stored as it
// stands is no new one: the year-end carries the previous year's along
// with their invoice.
QString paymentsRefusal(TEMPRESA& company, const books::Invoice& invoice);
// The same against the payments the caller already read from the file.
QString paymentsRefusal(TEMPRESA& company, const books::Invoice& invoice, const QList<books::Payment>& stored);

}  // namespace lodrix
