#include "journal/invoicelines.h"

namespace lodrix {

namespace {

// A received invoice posts a positive amount of its base and VAT on the
// debit side; an issued one on the credit side. `debitFirst` is that side
// for the line's kind on a received invoice.
InvoiceLine line(InvoiceLine::Kind kind, const QString& cuenta, bool received, bool debitWhenReceived,
                 Amount signedAmount)
{
    const bool positive = signedAmount >= Amount();
    const bool debe = (received == debitWhenReceived) == positive;
    return {kind, cuenta, debe, signedAmount.abs()};
}

}  // namespace

bool isReverseCharge(const TIva& invoice)
{
    const auto is = [&](const char* field, const char* value) {
        return invoice.text(QString::fromLatin1(field)) == QLatin1String(value);
    };
    return is("ISP", "S") || is("ClaveOper", "I")
        || (invoice.isReceived() && (is("Intracomun", "S") || is("ClaveRegimen", "09")));
}

QList<InvoiceLine> invoiceLines(const TIva& invoice, const InvoiceAccounts& accounts)
{
    using K = InvoiceLine::Kind;
    const bool received = invoice.isReceived();
    const QString cliProv = invoice.text(QStringLiteral("CliProv"));
    const Amount vat = invoice.amount(QStringLiteral("IVA")) + invoice.amount(QStringLiteral("Recargo"));
    const Amount irpf = invoice.amount(QStringLiteral("IRPF"));
    const Amount total = invoice.amount(QStringLiteral("TotalFact")) + irpf;

    QList<InvoiceLine> lines;
    lines << line(K::Base, invoice.text(QStringLiteral("VentComp")), received, true,
                  invoice.amount(QStringLiteral("Base")));
    if (!vat.isZero()) {
        lines << line(K::Iva, received ? accounts.ivaSopor : accounts.ivaReper, received, true, vat);
        if (isReverseCharge(invoice))
            lines << line(K::IvaAutorepercutido, received ? accounts.ivaReper : accounts.ivaSopor, received, false,
                          vat);
    }
    lines << line(K::Total, cliProv, received, false, total);
    if (!irpf.isZero()) {
        lines << line(K::Retencion, received ? accounts.irpf : accounts.retenciones, received, false, irpf);
        lines << line(K::ContrapartidaRetencion, cliProv, received, true, irpf);
    }
    return lines;
}

QString missingControlAccount(const TIva& invoice, const InvoiceAccounts& accounts)
{
    using K = InvoiceLine::Kind;
    const bool received = invoice.isReceived();
    for (const InvoiceLine& l : invoiceLines(invoice, accounts)) {
        if (!l.cuenta.trimmed().isEmpty())
            continue;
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

void applyInvoiceLine(JournalLine& line, const InvoiceLine& generated, const TIva& invoice)
{
    line.Cuenta = generated.cuenta;
    line.side = generated.debe ? Side::Debit : Side::Credit;
    line.Debe = generated.debe ? generated.importe : Amount();
    line.Haber = generated.debe ? Amount() : generated.importe;
    line.Concepto = invoice.text(QStringLiteral("Concepto")).left(50);
    line.NumDoc = invoice.NumDoc();
    line.Enlace = QString(kGeneratedInvoice) + line.link(LinkPart::BillMark) + invoice.Tipo().left(1) + line.billType();
}

}  // namespace lodrix
