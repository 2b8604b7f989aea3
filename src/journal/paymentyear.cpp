#include "journal/paymentyear.h"

#include "books/books.h"
#include "core/empresa.h"
#include "platform/dates.h"
#include "platform/picture.h"

namespace lodrix {

namespace {

// The fiscal year is named by its days: one that starts in July is not
// the calendar year of its dates.
QString otherYearText(const TEMPRESA& company, const books::Payment& p)
{
    return QStringLiteral("El pago del ") + dateToText(p.fechaPago)
           + QStringLiteral(" no es de este ejercicio (del ") + dateToText(company.firstDay())
           + QStringLiteral(" al ") + dateToText(company.lastDay())
           + QStringLiteral("): se anota en la empresa del ejercicio al que pertenece.");
}

QString amountText(Amount a)
{
    return TRANSFORM(a.toValue(), QStringLiteral("@E 999,999,999.99")).trimmed();
}

QString yearRefusal(TEMPRESA& company, const books::Invoice& invoice, const QList<books::Payment>& stored)
{
    for (const books::Payment& p : invoice.payments) {
        if (stored.contains(p))
            continue;
        if (!p.fechaPago.isValid())
            return QStringLiteral("Un pago de la factura ") + invoice.numDoc + QStringLiteral(" no tiene fecha.");
        if (!company.inFiscalYear(p.fechaPago))
            return otherYearText(company, p);
    }
    // Nor is one of another year taken out or changed here: that year's
    // return declared it.
    for (const books::Payment& p : stored)
        if (p.fechaPago.isValid() && !company.inFiscalYear(p.fechaPago) && !invoice.payments.contains(p))
            return otherYearText(company, p);
    return {};
}

// The payments count toward the total in its own sign (a credit note is
// paid back with negative amounts). What is left to pay is what the
// payments kept as stored leave of it.
QString beyondTotalRefusal(const books::Invoice& invoice, const QList<books::Payment>& stored)
{
    const Amount total = invoice.totalFact;
    Amount paid;
    Amount kept;
    for (const books::Payment& p : invoice.payments) {
        paid += p.importe;
        if (stored.contains(p))
            kept += p.importe;
    }
    const bool beyond = total >= Amount() ? paid > total : paid < total;
    if (!beyond)
        return {};
    Amount left = total - kept;
    if ((total >= Amount()) != (left >= Amount()))
        left = Amount();
    return QStringLiteral("Los pagos de la factura ") + invoice.numDoc + QStringLiteral(" suman ") + amountText(paid)
           + QStringLiteral(" y su total es ") + amountText(total) + QStringLiteral(": quedan por pagar ")
           + amountText(left) + u'.';
}

}  // namespace

QString paymentsRefusal(TEMPRESA& company, const books::Invoice& invoice)
{
    QList<books::Payment> stored;
    if (invoice.rowId != 0)
        if (const std::optional<books::Invoice> before = books::readInvoice(*company.database(), invoice.rowId))
            stored = before->payments;
    return paymentsRefusal(company, invoice, stored);
}

QString paymentsRefusal(TEMPRESA& company, const books::Invoice& invoice, const QList<books::Payment>& stored)
{
    if (const QString why = yearRefusal(company, invoice, stored); !why.isEmpty())
        return why;
    return beyondTotalRefusal(invoice, stored);
}

}  // namespace lodrix
