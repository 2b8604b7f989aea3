/*
 * Derives the journal lines an invoice posts from its reading and posted amounts, and copies a
 * generated line onto a journal line. Every line's side comes from one rule in line(): the kind's
 * side on a received invoice, flipped for an issued invoice and flipped again for a negative
 * amount. missingControlAccount reuses invoiceLines, so it looks at exactly the lines that would
 * be posted.
 */
#include "journal/invoicelines.h"

namespace lodrix {

namespace {

// A received invoice posts a positive amount of its base and VAT on the
// debit side; an issued one on the credit side. `debitFirst` is that side
// for the line's kind on a received invoice.
InvoiceLine line(InvoiceLine::Kind kind, const QString& cuenta, bool received, bool debitWhenReceived,
                 Amount signedAmount)
{
    // Worked cases: a positive base on a received invoice (debitWhenReceived true) goes to debit,
    // and the same base on an issued invoice goes to credit. A negative base on a received credit
    // note flips back to credit. The stored amount is always the absolute value.
    const bool positive = signedAmount >= Amount();
    const bool debe = (received == debitWhenReceived) == positive;
    return {kind, cuenta, debe, signedAmount.abs()};
}

}  // namespace

QList<InvoiceLine> invoiceLines(const books::Invoice& invoice, const InvoiceAccounts& accounts)
{
    using K = InvoiceLine::Kind;
    const InvoiceReading reading = readInvoice(invoice);
    const PostedAmounts posted = postedAmounts(invoice, reading);
    const bool received = invoice.isReceived();
    const QString& cliProv = invoice.cliProv;

    QList<InvoiceLine> lines;
    lines << line(K::Base, invoice.ventComp, received, true, posted.base);
    if (!posted.vat.isZero()) {
        if (reading.surchargeBorne)
            lines << line(K::IvaNoDeducible, invoice.ventComp, received, true, posted.vat);
        else
            lines << line(K::Iva, received ? accounts.ivaSopor : accounts.ivaReper, received, true, posted.vat);
        // Self-assessed VAT posts the same quota again, on the output VAT subaccount and on the
        // opposite side, so the two VAT lines offset each other.
        if (reading.selfAssessed())
            lines << line(K::IvaAutorepercutido, accounts.ivaReper, received, false, posted.vat);
    }
    // The party line takes the opposite side of the base; when there is withholding, the
    // counterpart line below takes the withholding back on the base's side.
    lines << line(K::Total, cliProv, received, false, posted.partyTotal);
    if (!posted.irpf.isZero()) {
        lines << line(K::Retencion, received ? accounts.irpf : accounts.retenciones, received, false, posted.irpf);
        lines << line(K::ContrapartidaRetencion, cliProv, received, true, posted.irpf);
    }
    return lines;
}

QString missingControlAccount(const books::Invoice& invoice, const InvoiceAccounts& accounts)
{
    using K = InvoiceLine::Kind;
    const bool received = invoice.isReceived();
    for (const InvoiceLine& l : invoiceLines(invoice, accounts)) {
        if (!l.cuenta.trimmed().isEmpty())
            continue;
        // Only VAT, self-assessed VAT and withholding lines map to a setting; an empty base or
        // party subaccount yields no message here.
        const char* setting = l.kind == K::Iva                  ? (received ? "IVASopor" : "IVAReper")
                              : l.kind == K::IvaAutorepercutido ? (received ? "IVAReper" : "IVASopor")
                              : l.kind == K::Retencion          ? (received ? "IRPF" : "Retenciones")
                                                                : nullptr;
        if (setting)
            return QStringLiteral("Falta la subcuenta ") + QString::fromLatin1(setting)
                   + QStringLiteral(" en la configuración de la empresa: la factura no puede contabilizarse.");
    }
    return {};
}

void applyInvoiceLine(JournalLine& line, const InvoiceLine& generated, const books::Invoice& invoice)
{
    line.Cuenta = generated.cuenta;
    line.side = generated.debe ? Side::Debit : Side::Credit;
    line.Debe = generated.debe ? generated.importe : Amount();
    line.Haber = generated.debe ? Amount() : generated.importe;
    line.Concepto = invoice.concepto.left(50);
    line.NumDoc = invoice.numDoc;
    line.Enlace = QString(kGeneratedInvoice) + line.link(LinkPart::BillMark) + invoice.tipo.left(1) + line.billType();
}

bool isLineOfInvoice(const JournalLine& line, const books::Invoice& invoice, bool generatedOnly)
{
    // The book type is compared on the first character of tipo only, as it is stored in the link.
    return (generatedOnly ? line.isGenerated() : line.isInvoiceLine()) && line.bookType() == invoice.tipo.left(1)
           && line.NumDoc == invoice.numDoc;
}

}  // namespace lodrix
