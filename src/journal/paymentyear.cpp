#include "journal/paymentyear.h"

#include "books/books.h"
#include "core/empresa.h"
#include "platform/dates.h"

namespace lodrix {

namespace {

QString otherYearText(const books::Payment& p)
{
    return QStringLiteral("El pago del ") + dateToText(p.fechaPago) + QStringLiteral(" es del ejercicio ")
           + QString::number(p.fechaPago.year()) + QStringLiteral(": se anota en la empresa de ese ejercicio.");
}

}  // namespace

QString paymentYearRefusal(TEMPRESA& company, const books::Invoice& invoice)
{
    QList<books::Payment> stored;
    if (invoice.rowId != 0)
        if (const std::optional<books::Invoice> before = books::readInvoice(*company.database(), invoice.rowId))
            stored = before->payments;
    return paymentYearRefusal(company, invoice, stored);
}

QString paymentYearRefusal(TEMPRESA& company, const books::Invoice& invoice, const QList<books::Payment>& stored)
{
    for (const books::Payment& p : invoice.payments) {
        if (stored.contains(p))
            continue;
        if (!p.fechaPago.isValid())
            return QStringLiteral("Un pago de la factura ") + invoice.numDoc + QStringLiteral(" no tiene fecha.");
        if (!company.inFiscalYear(p.fechaPago))
            return otherYearText(p);
    }
    // Nor is one of another year taken out or changed here: that year's
    // return declared it.
    for (const books::Payment& p : stored)
        if (p.fechaPago.isValid() && !company.inFiscalYear(p.fechaPago) && !invoice.payments.contains(p))
            return otherYearText(p);
    return {};
}

}  // namespace lodrix
