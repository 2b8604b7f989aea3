/*
 * Reads an invoice's flags and codes into an InvoiceReading, then derives what the books post from
 * it: the amounts of the journal lines and the rate lines of the tax book. postedAmounts and
 * taxLines both take a reading from readInvoice, so a change in how a flag is read reaches both.
 * When the replaced invoice's amounts apply, postedAmounts subtracts them and taxLines adds them
 * as a negated line.
 */
#include "journal/invoicereading.h"

#include <cstdlib>

namespace lodrix {

namespace {

bool yes(const QString& flag)
{
    return flag == QLatin1String("S");
}

bool carriesSurcharge(const books::Invoice& f)
{
    for (const books::RateLine& l : f.rates)
        if (!l.rec.isZero() || (!l.base.isZero() && !l.tipoRec.isZero()))
            return true;
    return !f.recargo.isZero() || !f.recFacRectif.isZero();
}

// The rate (hundredths of a percent) that turns `base` into `quota`, to two
// decimals: the rate of the invoice's own line that does, else the one
// they imply.
Amount rateOf(Amount base, Amount quota, const books::Invoice& invoice, Amount books::RateLine::*rate)
{
    if (base.isZero() || quota.isZero())
        return {};
    for (const books::RateLine& l : invoice.rates)
        if (!(l.*rate).isZero() && (base.percent((l.*rate).toDouble()) - quota).abs() <= Amount::fromCents(1))
            return l.*rate;
    // Fallback: quota / base in hundredths of a percent, rounded half away from zero. For example,
    // base 100.00 and quota 21.00 give 2100, i.e. the Amount 21.00; a base of -100.00 gives
    // -21.00.
    const qint64 num = quota.cents() * 10000;
    const qint64 den = base.cents();
    const qint64 half = std::abs(den) / 2;
    const qint64 q = (num >= 0) == (den >= 0) ? (std::abs(num) + half) / std::abs(den) : -((std::abs(num) + half) / std::abs(den));
    return Amount::fromCents(q);
}

}  // namespace

InvoiceReading readInvoice(const books::Invoice& f)
{
    InvoiceReading r;
    const QString tipoFactura = f.claveFactura.trimmed();
    r.issued = !f.isReceived();
    r.igic = yes(f.igic);
    r.capitalGoods = yes(f.inversion);
    r.cashBasis = yes(f.criterioCaja);
    r.intraEu = yes(f.intracomun);
    r.intraEuAcquisition = !r.issued && (r.intraEu || f.claveRegimen == QLatin1String("09"));
    r.reverseCharge = yes(f.isp) || f.claveOper == QLatin1String("I");
    r.rectifying = tipoFactura.startsWith(u'R') || f.claveOper == QLatin1String("D") || f.claveOper == QLatin1String("3");
    r.negative = f.base.cents() < 0;
    r.substitution = r.rectifying && f.tipoFacRectif == QLatin1String("S");
    r.simplified = tipoFactura == QLatin1String("F2") || tipoFactura == QLatin1String("R5");
    r.groupsTickets = tipoFactura == QLatin1String("F3");
    r.summary = tipoFactura == QLatin1String("F4");
    r.import = !r.issued && tipoFactura == QLatin1String("F5");
    r.surchargeBorne = !r.issued && carriesSurcharge(f);
    return r;
}

bool isReverseCharge(const books::Invoice& invoice)
{
    return readInvoice(invoice).totalWithoutVat();
}

PostedAmounts postedAmounts(const books::Invoice& f, const InvoiceReading& r)
{
    // Starts from the invoice's own totals; the VAT groups iva and surcharge.
    PostedAmounts p{f.base, f.iva + f.recargo, f.irpf, f.totalFact + f.irpf};
    if (r.vatOwedByCustomer())
        p.vat = Amount();
    if (!r.substitution)
        return p;
    const Amount replacedVat = f.ivaFacRectif + f.recFacRectif;
    p.base -= f.baseFacRectif;
    if (!r.vatOwedByCustomer())
        p.vat -= replacedVat;
    // The replaced invoice's withholding is recomputed from its base at this invoice's rate, not
    // read from a stored quota.
    p.irpf -= f.baseFacRectif.percent(f.tipoIrpf.toDouble());
    // The replaced VAT comes out of the party total only when this invoice's total carries VAT.
    p.partyTotal -= f.baseFacRectif + (r.totalWithoutVat() ? Amount() : replacedVat);
    return p;
}

QList<books::RateLine> taxLines(const books::Invoice& f, const InvoiceReading& r)
{
    QList<books::RateLine> lines;
    for (int k = 0; k < books::kRateLines; ++k) {
        // The first rate line is always kept, even with a zero base; later lines with a zero base
        // are skipped.
        if (k > 0 && f.rates[k].base.isZero())
            continue;
        books::RateLine l = f.rates[k];
        // When the customer owes the VAT, only the base survives; rates and quotas are cleared.
        if (r.vatOwedByCustomer())
            l = {l.base, {}, {}, {}, {}};
        lines << l;
    }
    const bool replaced = !f.baseFacRectif.isZero() || !f.ivaFacRectif.isZero() || !f.recFacRectif.isZero();
    if (r.byDifference() && replaced) {
        // The replaced invoice enters as a negated line, whose rates are found from its own base
        // and quotas through rateOf.
        books::RateLine back{-f.baseFacRectif, rateOf(f.baseFacRectif, f.ivaFacRectif, f, &books::RateLine::tipoIva),
                                 rateOf(f.baseFacRectif, f.recFacRectif, f, &books::RateLine::tipoRec), -f.ivaFacRectif,
                                 -f.recFacRectif};
        if (r.vatOwedByCustomer())
            back = {back.base, {}, {}, {}, {}};
        lines << back;
    }
    return lines;
}

QString substitutionSql(const QString& a)
{
    return QStringLiteral("(%1.TipoFacRectif='S' AND (Substr(Ltrim(%1.ClaveFactura),1,1)='R' OR %1.ClaveOper IN ('D','3')))")
        .arg(a);
}

}  // namespace lodrix
