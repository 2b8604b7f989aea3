/*
 * Checks that invoiceLines turns one VAT-book invoice into balanced journal lines. Each table case
 * builds an invoice through make, compares every produced line's kind, account, side and cents
 * with the expected list in order, and sums both sides to check that debe equals haber. A second
 * test covers a reverse-charge seller and substitution invoices, which post only their difference
 * from the invoice they replace. A third checks which field combinations isReverseCharge reports.
 */
#include "journal/invoicelines.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

using K = InvoiceLine::Kind;

// One expected journal line: its kind, its account code, true for the debit side, and the amount
// in cents, which is positive even for credit notes.
struct Expected {
    K kind;
    const char* cuenta;
    bool debe;
    qint64 cents;
};

// A table row with the invoice type ("S" in the received cases, "R" in the issued ones), the
// amounts in cents and the intra-EU flag; recargo comes last with a default, so only the surcharge
// case has to name it.
struct Case {
    const char* name;
    const char* tipo;
    qint64 base, iva, total, irpf;
    const char* intracomun;
    QList<Expected> lines;
    qint64 recargo = 0;
};

// Short control accounts keep the expectations readable: received VAT goes to 472, issued and
// self-assessed VAT to 477, withholding on received invoices to 4751, and withholding on issued
// ones to 473.
const InvoiceAccounts kAccounts{QStringLiteral("472"), QStringLiteral("477"), QStringLiteral("4751"),
                                QStringLiteral("473")};

// The fixed subject "cliprov" and counterpart "ventcomp" let each expected line name its account
// literally; every amount is converted from cents.
books::Invoice make(const Case& c)
{
    books::Invoice r;
    r.tipo = QString::fromLatin1(c.tipo);
    r.cliProv = QStringLiteral("cliprov");
    r.ventComp = QStringLiteral("ventcomp");
    r.base = Amount::fromCents(c.base);
    r.iva = Amount::fromCents(c.iva);
    r.totalFact = Amount::fromCents(c.total);
    r.irpf = Amount::fromCents(c.irpf);
    r.recargo = Amount::fromCents(c.recargo);
    r.intracomun = QString::fromLatin1(c.intracomun);
    return r;
}

TEST(InvoiceLines, TableOfInvoices)
{
    // In the withholding cases the Total line carries the total before withholding, 106000 + 15000
    // = 121000, and the withholding and its counterpart on the subject sit on opposite sides. The
    // surcharge case folds VAT and surcharge into one non-deductible line on the purchase account:
    // 2100 + 520 = 2620.
    const QList<Case> cases = {
        {"received", "S", 10000, 2100, 12100, 0, "",
         {{K::Base, "ventcomp", true, 10000}, {K::Iva, "472", true, 2100}, {K::Total, "cliprov", false, 12100}}},
        {"received intra-EU", "S", 10000, 2100, 10000, 0, "S",
         {{K::Base, "ventcomp", true, 10000},
          {K::Iva, "472", true, 2100},
          {K::IvaAutorepercutido, "477", false, 2100},
          {K::Total, "cliprov", false, 10000}}},
        {"issued with withholding", "R", 100000, 21000, 106000, 15000, "",
         {{K::Base, "ventcomp", false, 100000},
          {K::Iva, "477", false, 21000},
          {K::Total, "cliprov", true, 121000},
          {K::Retencion, "473", true, 15000},
          {K::ContrapartidaRetencion, "cliprov", false, 15000}}},
        {"received with withholding", "S", 100000, 21000, 106000, 15000, "",
         {{K::Base, "ventcomp", true, 100000},
          {K::Iva, "472", true, 21000},
          {K::Total, "cliprov", false, 121000},
          {K::Retencion, "4751", false, 15000},
          {K::ContrapartidaRetencion, "cliprov", true, 15000}}},
        {"issued credit note", "R", -10000, -2100, -12100, 0, "",
         {{K::Base, "ventcomp", true, 10000}, {K::Iva, "477", true, 2100}, {K::Total, "cliprov", false, 12100}}},
        // The total before withholding is positive although the invoice total
        // is negative: each line's side follows its own amount.
        {"issued credit note with withholding", "R", -1000, 0, -850, -150, "",
         {{K::Base, "ventcomp", true, 1000},
          {K::Total, "cliprov", false, 1000},
          {K::Retencion, "473", false, 150},
          {K::ContrapartidaRetencion, "cliprov", true, 150}}},
        // A retailer under the surcharge regime deducts neither: both are
        // part of the purchase.
        {"received with surcharge", "S", 10000, 2100, 12620, 0, "",
         {{K::Base, "ventcomp", true, 10000}, {K::IvaNoDeducible, "ventcomp", true, 2620}, {K::Total, "cliprov", false, 12620}},
         520},
        {"received without VAT", "S", 5000, 0, 5000, 0, "",
         {{K::Base, "ventcomp", true, 5000}, {K::Total, "cliprov", false, 5000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<InvoiceLine> lines = invoiceLines(make(c), kAccounts);
        // Stops this case when the counts differ, because the loop below indexes both lists by
        // position.
        ASSERT_EQ(lines.size(), c.lines.size());
        qint64 debe = 0;
        qint64 haber = 0;
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].kind, c.lines[i].kind) << i;
            EXPECT_EQ(lines[i].cuenta, QString::fromLatin1(c.lines[i].cuenta)) << i;
            EXPECT_EQ(lines[i].debe, c.lines[i].debe) << i;
            EXPECT_EQ(lines[i].importe.cents(), c.lines[i].cents) << i;
            (lines[i].debe ? debe : haber) += lines[i].importe.cents();
        }
        // For the intra-EU case, debe is 10000 + 2100 and haber is 2100 + 10000, so the
        // self-assessed VAT keeps the entry balanced.
        EXPECT_EQ(debe, haber);
    }
}

// What an invoice changes in the books: the seller of a reverse-charge
// supply posts no VAT (its customer owes it); a substitution posts its
// difference from the invoice it replaces.
TEST(InvoiceLines, ReverseChargeIssuedAndSubstitutions)
{
    // The reverse-charge sale carries 84000 of VAT, yet it posts only Base and Total at 400000,
    // the invoice total.
    books::Invoice issuedIsp = make({"", "R", 400000, 84000, 400000, 0, "", {}});
    issuedIsp.isp = QStringLiteral("S");
    books::Invoice sale = make({"", "R", 180000, 37800, 217800, 0, "", {}});
    sale.claveFactura = QStringLiteral("R1");
    // A substitution posts new minus replaced: 180000 - 200000 = -20000 of base and 37800 - 42000
    // = -4200 of VAT. An issued invoice's lines therefore move to the opposite sides, with
    // positive 20000, 4200 and 24200.
    sale.tipoFacRectif = QStringLiteral("S");
    sale.baseFacRectif = Amount::fromCents(200000);
    sale.ivaFacRectif = Amount::fromCents(42000);
    books::Invoice purchase = make({"", "S", 90000, 18900, 108900, 0, "", {}});
    purchase.claveFactura = QStringLiteral("R1");
    purchase.tipoFacRectif = QStringLiteral("S");
    // For the purchase the difference is 90000 - 100000 = -10000, so the base that a received
    // invoice normally debits goes to haber.
    purchase.baseFacRectif = Amount::fromCents(100000);
    purchase.ivaFacRectif = Amount::fromCents(21000);
    // With withholding at 15 %: the replaced one taken at that rate on the
    // replaced base (300.00 replaced by 270.00).
    books::Invoice professional = make({"", "R", 180000, 37800, 190800, 27000, "", {}});
    // A rate of 1500 cents is 15.00 %: the new withholding 27000 is 15 % of 180000, and the
    // replaced one is 15 % of 200000 = 30000. The difference, -3000, puts the 473 line on haber.
    professional.tipoIrpf = Amount::fromCents(1500);
    professional.claveFactura = QStringLiteral("R1");
    professional.tipoFacRectif = QStringLiteral("S");
    professional.baseFacRectif = Amount::fromCents(200000);
    professional.ivaFacRectif = Amount::fromCents(42000);
    books::Invoice byDifferences = sale;
    // tipoFacRectif "I" keeps the invoice's own amounts, so the lines are those of an ordinary
    // sale of 180000.
    byDifferences.tipoFacRectif = QStringLiteral("I");
    const struct {
        const char* name;
        books::Invoice invoice;
        QList<Expected> lines;
    } cases[] = {
        {"issued with reverse charge", issuedIsp, {{K::Base, "ventcomp", false, 400000}, {K::Total, "cliprov", true, 400000}}},
        {"issued substitution", sale,
         {{K::Base, "ventcomp", true, 20000}, {K::Iva, "477", true, 4200}, {K::Total, "cliprov", false, 24200}}},
        {"received substitution", purchase,
         {{K::Base, "ventcomp", false, 10000}, {K::Iva, "472", false, 2100}, {K::Total, "cliprov", true, 12100}}},
        {"issued substitution with withholding", professional,
         {{K::Base, "ventcomp", true, 20000},
          {K::Iva, "477", true, 4200},
          {K::Total, "cliprov", false, 24200},
          {K::Retencion, "473", false, 3000},
          {K::ContrapartidaRetencion, "cliprov", true, 3000}}},
        {"issued by differences", byDifferences,
         {{K::Base, "ventcomp", false, 180000}, {K::Iva, "477", false, 37800}, {K::Total, "cliprov", true, 217800}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<InvoiceLine> lines = invoiceLines(c.invoice, kAccounts);
        QStringList got, want;
        for (const InvoiceLine& l : lines)
            got << QStringLiteral("%1 %2 %3 %4").arg(int(l.kind)).arg(l.cuenta).arg(l.debe ? u'D' : u'H').arg(l.importe.cents());
        for (const Expected& e : c.lines)
            want << QStringLiteral("%1 %2 %3 %4").arg(int(e.kind)).arg(QLatin1String(e.cuenta)).arg(e.debe ? u'D' : u'H').arg(e.cents);
        EXPECT_EQ(got, want);
    }
}

TEST(InvoiceLines, ReverseChargeKinds)
{
    books::Invoice issued;
    issued.tipo = QStringLiteral("R");
    issued.intracomun = QStringLiteral("S");
    EXPECT_FALSE(isReverseCharge(issued));  // an issued intra-EU delivery is exempt, not self-assessed
    issued.isp = QStringLiteral("S");
    EXPECT_TRUE(isReverseCharge(issued));
    books::Invoice received;
    received.tipo = QStringLiteral("S");
    // A received invoice with regime key "09" counts as reverse charge even though no isp flag is
    // set.
    received.claveRegimen = QStringLiteral("09");
    EXPECT_TRUE(isReverseCharge(received));
    books::Invoice key;
    key.tipo = QStringLiteral("R");
    // An issued invoice with claveOper "I" also counts, again without isp.
    key.claveOper = QStringLiteral("I");
    EXPECT_TRUE(isReverseCharge(key));
}

}  // namespace
}  // namespace lodrix
