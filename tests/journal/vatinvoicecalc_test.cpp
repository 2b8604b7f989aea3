/*
 * Checks Calcular, which completes a VAT invoice's rate lines and total from the field just left,
 * against amounts worked out in cents. It also checks the record helpers that store those amounts
 * and derive the invoice's other columns. Each call names the field by kind and rate line, and
 * passes the value the field held before the edit, the reverse-charge flag and the company's rate
 * lists. Calcular changes the VatAmounts in place and reports whether it accepts them and what
 * alert to show.
 */
#include "journal/vatinvoicecalc.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

Amount eur(qint64 cents)
{
    return Amount::fromCents(cents);
}

// Rates are text in hundredths, "21.00" standing for 2100. The cases below accept 400 and 0 as
// VAT, 520 as surcharge and 700 only with igic set. They refuse 500 as VAT, 2100 with igic and 100
// as surcharge.
const VatRateLists kRates{QStringLiteral("21.00|10.00| 4.00| 0.00| 0.00| 0.00| 0.00"),
                          QStringLiteral(" 5.20| 1.40| 0.50| 0.00| 0.00| 0.00| 0.00"),
                          QStringLiteral(" 7.00| 3.00| 0.00| 0.00| 0.00| 0.00| 0.00"), QString(), false};

// Amounts are in cents and rates in hundredths. left is the field being left, and the last three
// are the expected first line's base and VAT and the invoice total.
struct CalcCase {
    const char* name;
    qint64 base, rate, typedIva, typedTotal;
    VatField left;
    bool reverseCharge;
    qint64 base1, iva1, total;
};

TEST(CalcularTest, AmountsOfTheFirstRateLine)
{
    // Worked examples: 100.00 at 21 % gives 21.00 and 121.00. A typed total of 100.00 gives a base
    // of 82.64 and VAT of 17.35, and the total becomes their sum, 99.99, not the typed figure.
    // 0.50 at 21 % is 0.105, rounded to 0.11, or -0.11 for a credit note.
    const CalcCase cases[] = {
        {"base at 21", 10000, 2100, 0, 0, VatField::Base, false, 10000, 2100, 12100},
        {"a typed VAT one cent off stays", 10000, 2100, 2101, 0, VatField::Iva, false, 10000, 2101, 12101},
        {"a typed VAT two cents off is replaced", 10000, 2100, 2102, 0, VatField::Iva, false, 10000, 2100, 12100},
        {"one cent below stays too", 10000, 2100, 2099, 0, VatField::Iva, false, 10000, 2099, 12099},
        {"the base from a typed total", 0, 2100, 0, 10000, VatField::Total, false, 8264, 1735, 9999},
        {"reverse charge leaves the VAT out of the total", 100000, 2100, 0, 0, VatField::Base, true, 100000, 21000,
         100000},
        {"halves round away from zero", 50, 2100, 0, 0, VatField::Base, false, 50, 11, 61},
        {"credit notes round away from zero too", -50, 2100, 0, 0, VatField::Base, false, -50, -11, -61},
    };
    for (const CalcCase& c : cases) {
        VatAmounts a;
        a.lines[0] = {.base = eur(c.base), .tipoIva = eur(c.rate), .iva = eur(c.typedIva)};
        a.total = eur(c.typedTotal);
        // The third argument is the value the field had before the edit; Amount() stands for none.
        const VatCalcResult r = Calcular(a, {c.left, 0}, Amount(), c.reverseCharge, kRates);
        EXPECT_TRUE(r.accepted) << c.name;
        EXPECT_EQ(a.lines[0].base, eur(c.base1)) << c.name;
        EXPECT_EQ(a.lines[0].iva, eur(c.iva1)) << c.name;
        EXPECT_EQ(a.total, eur(c.total)) << c.name;
    }
}

TEST(CalcularTest, SurchargeAndSeveralLinesAddUp)
{
    VatAmounts a;
    a.lines[0] = {.base = eur(10000), .tipoIva = eur(2100), .tipoRec = eur(520)};
    a.lines[1] = {.base = eur(5000), .tipoIva = eur(1000)};
    Calcular(a, {VatField::Base, 1}, Amount(), false, kRates);
    EXPECT_EQ(a.lines[0].rec, eur(520));
    EXPECT_EQ(a.lines[1].iva, eur(500));
    EXPECT_EQ(a.total, eur(10000 + 2100 + 520 + 5000 + 500));
}

TEST(CalcularTest, WithholdingBaseFollowsTheBasesUntilTypedByHand)
{
    VatAmounts a;
    a.lines[0] = {.base = eur(50000), .tipoIva = eur(2100)};
    a.lines[1] = {.base = eur(50000), .tipoIva = eur(2100)};
    a.tipoIrpf = eur(1500);
    // Leaving the rate fills the withholding base with the sum of the bases, 1,000.00. 15 % of
    // that, 150.00, comes off the total of 1,210.00.
    Calcular(a, {VatField::TipoIrpf, 0}, Amount(), false, kRates);
    EXPECT_EQ(a.baseIrpf, eur(100000));
    EXPECT_EQ(a.irpf, eur(15000));
    EXPECT_EQ(a.total, eur(121000 - 15000));

    a.lines[1].base = eur(60000);  // the base was 500.00: the withholding base follows
    Calcular(a, {VatField::Base, 1}, eur(50000), false, kRates);
    EXPECT_EQ(a.baseIrpf, eur(110000));

    a.baseIrpf = eur(80000);  // typed by hand: it stays
    Calcular(a, {VatField::BaseIrpf, 0}, eur(110000), false, kRates);
    a.lines[0].base = eur(70000);
    // After the base was typed by hand, a change of a line's base leaves it at 800.00, and the
    // withholding is 15 % of it, 120.00.
    Calcular(a, {VatField::Base, 0}, eur(50000), false, kRates);
    EXPECT_EQ(a.baseIrpf, eur(80000));
    EXPECT_EQ(a.irpf, eur(12000));

    a.tipoIrpf = Amount();
    // A zero rate clears both the withholding base and its amount.
    Calcular(a, {VatField::TipoIrpf, 0}, eur(1500), false, kRates);
    EXPECT_EQ(a.baseIrpf, Amount());
    EXPECT_EQ(a.irpf, Amount());
}

TEST(CalcularTest, RatesAreCheckedAgainstTheCompanyLists)
{
    const struct {
        VatField field;
        qint64 rate;
        bool igic;
        bool accepted;
        const char* alert;
    } cases[] = {
        {VatField::TipoIva, 500, false, false, "¡ El tipo de IVA no es válido !"},
        {VatField::TipoIva, 400, false, true, ""},
        {VatField::TipoIva, 0, false, true, ""},
        {VatField::TipoIva, 2100, true, false, "¡ El tipo de IGIC no es válido !"},
        {VatField::TipoIva, 700, true, true, ""},
        {VatField::TipoRec, 520, false, true, ""},
        {VatField::TipoRec, 100, false, false, "¡ El tipo de recargo no es válido !"},
    };
    for (const auto& c : cases) {
        VatAmounts a;
        a.lines[2].base = eur(10000);
        (c.field == VatField::TipoIva ? a.lines[2].tipoIva : a.lines[2].tipoRec) = eur(c.rate);
        VatRateLists rates = kRates;
        rates.igic = c.igic;
        // A refused rate still leaves the amounts it gives: 100.00 at the refused 5 % gives
        // 105.00. The surcharge cases set no VAT rate, so their total is base plus surcharge.
        const VatCalcResult r = Calcular(a, {c.field, 2}, Amount(), false, rates);
        EXPECT_EQ(r.accepted, c.accepted) << c.rate;
        EXPECT_EQ(r.alert, QString::fromUtf8(c.alert)) << c.rate;
        // A refused rate still shows the amounts computed with it.
        EXPECT_EQ(a.total, eur(10000) + eur(10000).percent(double(c.rate) / 100.0)) << c.rate;
    }
}

TEST(CalcularTest, DerivedColumnsOfTheRecord)
{
    books::Invoice r;
    r.tipo = QStringLiteral("S");
    r.intracomun = QStringLiteral("S");
    r.claveOper = QStringLiteral("Z");
    VatAmounts a;
    a.lines[0] = {.base = eur(100000), .tipoIva = eur(2100), .iva = eur(21000)};
    a.tipoIrpf = eur(1500);
    a.baseIrpf = eur(100000);
    putAmounts(r, a);
    // irpf comes out as 15 % of baseIrpf, 150.00, though a.irpf was never set.
    deriveInvoiceColumns(r);
    EXPECT_EQ(r.base, eur(100000));
    EXPECT_EQ(r.iva, eur(21000));
    EXPECT_EQ(r.irpf, eur(15000));
    EXPECT_EQ(r.totalFact, eur(85000));  // reverse charge: no VAT in the total
    EXPECT_EQ(r.criterioCaja, QStringLiteral("S"));
    EXPECT_EQ(r.libro, QStringLiteral("U"));
    EXPECT_EQ(amountsOf(r).lines[0], a.lines[0]);

    r.tipo = QStringLiteral("R");
    r.intracomun = QString();
    r.claveOper = QStringLiteral(" ");
    r.igic = QStringLiteral("S");
    // Derived again from the changed codes. The total now holds the VAT, 1,000.00 + 210.00 -
    // 150.00, and criterioCaja is cleared rather than kept from the first derivation.
    deriveInvoiceColumns(r);
    EXPECT_EQ(r.totalFact, eur(106000));
    EXPECT_EQ(r.criterioCaja, QString());
    EXPECT_EQ(r.libro, QStringLiteral("F"));
}

}  // namespace
}  // namespace lodrix
