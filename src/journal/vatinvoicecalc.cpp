/*
 * Recomputes an invoice's amounts in whole cents from its rate lines. Calcular first lets the
 * withholding base follow the bases, may derive the first base back from a typed total, then
 * settles each line's VAT and surcharge against the computed percentages, recomputes withholding
 * and total, and last checks the rate just left against the company's list. amountsOf and
 * putAmounts copy the figures between an invoice record and VatAmounts, and deriveInvoiceColumns
 * fills the stored summary columns and the book letter from them.
 */
#include "journal/vatinvoicecalc.h"

#include "journal/invoicelines.h"

namespace lodrix {

namespace {

// numerator / denominator rounded half away from zero (denominator > 0).
qint64 divideRounded(qint64 numerator, qint64 denominator)
{
    // Example: 25 / 10 gives (25 + 5) / 10 = 3, and -25 / 10 gives -3.
    const qint64 half = denominator / 2;
    return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

// A rate is held as an amount (21 % is 21.00); the product rounds once.
Amount percentOf(Amount base, Amount rate)
{
    return base.percent(rate.toDouble());
}

// A typed amount one cent off the computed one is the supplier's rounding
// and stays; anything further is replaced.
void settle(Amount& typed, Amount computed)
{
    // Example: computed 2.10; a typed 2.11 stays, a typed 2.12 becomes 2.10.
    if ((typed - computed).abs() >= Amount::fromCents(2))
        typed = computed;
}

bool isBaseOrIrpfRate(VatFieldRef left)
{
    return left.field == VatField::Base || left.field == VatField::TipoIrpf;
}

void followBases(VatAmounts& a, VatFieldRef left, Amount before)
{
    // Only an edited base or withholding rate can move the withholding base.
    if (!isBaseOrIrpfRate(left))
        return;
    // A zero withholding rate clears its base.
    if (a.tipoIrpf.isZero()) {
        a.baseIrpf = Amount();
        return;
    }
    const Amount sum = a.sumBases();
    const bool followed =
        left.field == VatField::Base && sum - a.lines.at(left.line).base + before == a.baseIrpf;
    if (a.baseIrpf.isZero() || followed)
        a.baseIrpf = sum;
}

VatCalcResult checkRate(const VatAmounts& a, VatFieldRef left, const VatRateLists& rates)
{
    if (left.field == VatField::TipoIva) {
        const Amount rate = a.lines.at(left.line).tipoIva;
        // A zero rate is always accepted; the igic flag picks which list is searched.
        if (!rate.isZero() && !rateInList(rates.igic ? rates.tiposIgic : rates.tiposIva, rate))
            return {false, rates.igic ? QStringLiteral("¡ El tipo de IGIC no es válido !")
                                      : QStringLiteral("¡ El tipo de IVA no es válido !")};
    } else if (left.field == VatField::TipoRec) {
        const Amount rate = a.lines.at(left.line).tipoRec;
        if (!rate.isZero() && !rateInList(rates.igic ? rates.tiposRecIgic : rates.tiposRec, rate))
            return {false, QStringLiteral("¡ El tipo de recargo no es válido !")};
    }
    return {};
}

}  // namespace

Amount VatAmounts::sumBases() const
{
    Amount sum;
    for (const VatRateLine& l : lines)
        sum += l.base;
    return sum;
}

bool rateInList(const QString& list, Amount rate)
{
    // Right-aligned to width 5, so 4.00 is searched as " 4.00"; the search is a plain substring
    // match on the list.
    return list.contains(QStringLiteral("%1").arg(rate.toFixed(), 5));
}

VatCalcResult Calcular(VatAmounts& a, VatFieldRef left, Amount before, bool reverseCharge, const VatRateLists& rates)
{
    followBases(a, left, before);
    VatRateLine& first = a.lines[0];
    // Only when the total was left, the second line's base is zero, the first line has a VAT rate
    // and there is no withholding. Rates in cents: 21 % is 2100, so a total of 12100 cents gives
    // 12100 * 10000 / 12100 = 10000 cents of base.
    if (left.field == VatField::Total && a.lines.at(1).base.isZero() && !first.tipoIva.isZero()
        && a.tipoIrpf.isZero())
        first.base = Amount::fromCents(
            divideRounded(a.total.cents() * 10000, 10000 + first.tipoIva.cents() + first.tipoRec.cents()));
    Amount taxes;
    for (VatRateLine& l : a.lines) {
        settle(l.iva, percentOf(l.base, l.tipoIva));
        settle(l.rec, percentOf(l.base, l.tipoRec));
        // Adds the settled amounts, so a kept one-cent rounding reaches the total.
        taxes += l.iva + l.rec;
    }
    a.irpf = percentOf(a.baseIrpf, a.tipoIrpf);
    // The total is recomputed even when the user typed it; with reverse charge the taxes stay out
    // of it.
    a.total = a.sumBases() + (reverseCharge ? Amount() : taxes) - a.irpf;
    return checkRate(a, left, rates);
}

VatAmounts amountsOf(const books::Invoice& invoice)
{
    VatAmounts a;
    a.lines = invoice.rates;
    a.tipoIrpf = invoice.tipoIrpf;
    a.baseIrpf = invoice.baseIrpf;
    a.irpf = invoice.irpf;
    a.total = invoice.totalFact;
    return a;
}

void putAmounts(books::Invoice& invoice, const VatAmounts& a)
{
    invoice.rates = a.lines;
    invoice.tipoIrpf = a.tipoIrpf;
    invoice.baseIrpf = a.baseIrpf;
    invoice.irpf = a.irpf;
    invoice.totalFact = a.total;
}

void deriveInvoiceColumns(books::Invoice& invoice)
{
    const VatAmounts a = amountsOf(invoice);
    Amount iva;
    Amount rec;
    for (const VatRateLine& l : a.lines) {
        iva += l.iva;
        rec += l.rec;
    }
    const Amount base = a.sumBases();
    // The withholding is recomputed from its base and rate, while each line's VAT and surcharge
    // are taken as stored.
    const Amount irpf = percentOf(a.baseIrpf, a.tipoIrpf);
    invoice.base = base;
    invoice.iva = iva;
    invoice.recargo = rec;
    invoice.irpf = irpf;
    invoice.totalFact = base + (isReverseCharge(invoice) ? Amount() : iva + rec) - irpf;
    invoice.criterioCaja = invoice.isCashBasis() ? QStringLiteral("S") : QString();
    const bool intra = invoice.intracomun == QLatin1String("S");
    const bool igic = invoice.igic == QLatin1String("S");
    // Intra-community gives "U" for either book; otherwise received is "S" with IGIC, else "R",
    // and issued is "F" with IGIC, else "E".
    const char* libro = intra ? "U" : invoice.isReceived() ? (igic ? "S" : "R") : (igic ? "F" : "E");
    invoice.libro = QString::fromLatin1(libro);
}

}  // namespace lodrix
