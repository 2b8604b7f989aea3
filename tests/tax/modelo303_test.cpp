/*
 * Tests for the VAT return. invoice() builds TaxInvoice values from rate lines given in cents, and
 * compute303 sums a list of them over a date range into Boxes303. The tests check single boxes,
 * the totals 27, 45 and 71, and the error and left-out cases. defaultPeriod303 is checked against
 * tables of today's date and the fiscal year's bounds. The Form303 tests use a company fixture:
 * select303 reads the invoice and payment rows written to its database, and load303Form fills a
 * QVImpreso form that is printed to PDF and read back as text to find each box beside its label.
 */
#include "bookguard.h"
#include "taxprint.h"
#include "companyfixture.h"
#include "pdftools.h"
#include "printforms/bands.h"
#include "printforms/formwriter.h"
#include "printforms/impreso.h"
#include "printforms/items.h"
#include "printforms/pagina.h"
#include "platform/workdir.h"
#include "tax/modelo303.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>

namespace lodrix {
namespace {

// The calendar quarters of 2024 used as the return's ranges; most invoices are entered on kQ1From
// so that they fall in Q1.
const QDate kQ1From(2024, 1, 1), kQ1To(2024, 3, 31), kQ2From(2024, 4, 1), kQ2To(2024, 6, 30);

// Every expected amount is written in cents, so 2100 reads as 21.00.
Amount cents(qint64 c)
{
    return Amount::fromCents(c);
}

// An invoice of rate lines given as {base, rate %, surcharge rate % x 100}.
TaxInvoice invoice(const char* tipo, const QDate& asiento, std::initializer_list<std::array<qint64, 3>> lines)
{
    // Shared by every call in the process, so each invoice gets the next number, F1, F2 and so on,
    // and no two built invoices share a NumDoc.
    static int number = 0;
    TaxInvoice t;
    t.invoice.tipo = QString::fromLatin1(tipo);
    t.invoice.fAsiento = asiento;
    t.invoice.fecha = asiento;
    t.invoice.numDoc = QStringLiteral("F%1").arg(++number);
    // Registro repeats NumDoc, so the built invoices also differ by registro.
    t.invoice.registro = t.invoice.numDoc;
    // k indexes the invoice's rate slots in the order the lines are given; the fourth-rate test
    // fills four of them.
    int k = 0;
    for (const auto& [base, rate, rec] : lines) {
        const Amount b = cents(base);
        // The rate is stored as an amount, so 21 becomes 21.00 (2100 cents) and a surcharge of 520
        // becomes 5.20. The quotas are percentages of the base: a base of 10000 cents gives an IVA
        // of 2100 cents at 21 and a surcharge of 520 cents at 5.20.
        t.invoice.rates[k++] = {b, Amount::fromCents(rate * 100), Amount::fromCents(rec), b.percent(double(rate)), b.percent(double(rec) / 100)};
        t.invoice.base += b;
        t.invoice.iva += t.invoice.rates[k - 1].iva;
        t.invoice.recargo += t.invoice.rates[k - 1].rec;
    }
    // The total is base plus VAT plus surcharge, so a base of 100000 at 21 gives 121000, the
    // figure the cash-basis payments are compared with.
    t.invoice.totalFact = t.invoice.base + t.invoice.iva + t.invoice.recargo;
    return t;
}

// A rectifying invoice (R1) by substitution of one of that base and VAT.
void substitutes(TaxInvoice& t, qint64 base, qint64 iva)
{
    // Only the replaced invoice's base and VAT are stored; the substitution tests show compute303
    // entering the difference from the new invoice.
    t.invoice.claveFactura = QStringLiteral("R1");
    t.invoice.tipoFacRectif = QStringLiteral("S");
    t.invoice.baseFacRectif = cents(base);
    t.invoice.ivaFacRectif = cents(iva);
}

// Takes the invoice by value and returns the copy, so one invoice can give several payment rows
// with different dates and amounts.
TaxInvoice paid(TaxInvoice t, const QDate& when, qint64 amount)
{
    t.payment.fechaPago = when;
    t.payment.importe = cents(amount);
    return t;
}

TEST(Compute303, IssuedRatesFillTheGeneralRowsHighestFirst)
{
    // Six lines over three invoices. Rate 21 has bases 20000 and 5000, rate 10 has 30000 and rate
    // 4 has 10000, so they fill rows 1–3, 4–6 and 7–9 in that order. The 0 % line of 7000 lands in
    // no box.
    const Result303 r = compute303({invoice("R", kQ1To, {{10000, 4, 0}, {20000, 21, 0}}), invoice("R", kQ1From, {{30000, 10, 0}}),
                                    invoice("R", kQ1From, {{5000, 21, 0}, {7000, 0, 0}})},
                                   kQ1From, kQ1To);
    ASSERT_TRUE(r.ok());
    const Boxes303& b = r.boxes;
    // Box 1 holds the base, box 2 the rate as an amount (21.00) and box 3 the quota: 4200 + 1050 =
    // 5250.
    EXPECT_EQ(b[1], cents(25000));
    EXPECT_EQ(b[2], cents(2100));
    EXPECT_EQ(b[3], cents(5250));
    EXPECT_EQ(b[4], cents(30000));
    EXPECT_EQ(b[5], cents(1000));
    EXPECT_EQ(b[6], cents(3000));
    EXPECT_EQ(b[7], cents(10000));
    EXPECT_EQ(b[8], cents(400));
    EXPECT_EQ(b[9], cents(400));
    // 5250 + 3000 + 400 = 8650; with nothing deductible, box 71 equals box 27.
    EXPECT_EQ(b[27], cents(8650));
    EXPECT_EQ(b[71], cents(8650));
}

TEST(Compute303, ReceivedIntraEuIsAccruedAndDeductible)
{
    TaxInvoice t = invoice("S", kQ1From, {{100000, 21, 0}});
    t.invoice.intracomun = QStringLiteral("S");
    const Result303 r = compute303({t}, kQ1From, kQ1To);
    // The same 1,000.00 base and 210.00 quota appear in boxes 36/37 and in 10/11, so accrued and
    // deducted cancel and the result is 0.
    EXPECT_EQ(r.boxes[36], cents(100000));
    EXPECT_EQ(r.boxes[37], cents(21000));
    EXPECT_EQ(r.boxes[10], cents(100000));
    EXPECT_EQ(r.boxes[11], cents(21000));
    EXPECT_EQ(r.boxes[71], cents(0));
}

TEST(Compute303, WhereEachKindOfInvoiceGoes)
{
    struct Case {
        const char* name;
        TaxInvoice invoice;
        // Expected boxes by number. The loop below checks all 75, so a box whose value is 0 need
        // not be listed.
        std::map<int, qint64> boxes;  // every other box stays 0 (27, 45, 71 included in the list)
    };
    // A credit note: a negative base with VAT and surcharge, giving quotas of -2100 and -520.
    TaxInvoice credit = invoice("R", kQ1From, {{-10000, 21, 520}});
    TaxInvoice capital = invoice("R", kQ1From, {{10000, 21, 0}});
    capital.invoice.inversion = QStringLiteral("S");
    TaxInvoice received = invoice("S", kQ1From, {{10000, 21, 0}});
    TaxInvoice receivedCapital = received;
    receivedCapital.invoice.inversion = QStringLiteral("S");
    TaxInvoice rectified = received;
    // ClaveOper D marks the received invoice as a rectification, which moves it from 28/29 to
    // 40/41.
    rectified.invoice.claveOper = QStringLiteral("D");
    TaxInvoice reverse = received;
    reverse.invoice.isp = QStringLiteral("S");
    // An issued invoice with a 5.20 % surcharge fills rows 16–18 beside the general ones.
    TaxInvoice surcharge = invoice("R", kQ1From, {{10000, 21, 520}});
    // Bought by a retailer under the surcharge regime: nothing to deduct.
    TaxInvoice surchargeBorne = invoice("S", kQ1From, {{10000, 21, 520}});
    // An issued invoice with reverse charge as the form computes it: the
    // VAT shown, the total without it.
    TaxInvoice issuedIsp = invoice("R", kQ1From, {{400000, 21, 0}});
    issuedIsp.invoice.isp = QStringLiteral("S");
    issuedIsp.invoice.totalFact = issuedIsp.invoice.base;
    TaxInvoice issuedIspAtZero = invoice("R", kQ1From, {{400000, 0, 0}});
    issuedIspAtZero.invoice.claveOper = QStringLiteral("I");
    TaxInvoice sale = invoice("R", kQ1From, {{180000, 21, 0}});
    // A sale of 1,800.00 replacing one of 2,000.00/420.00: boxes 14/15 take -20000/-4200.
    substitutes(sale, 200000, 42000);
    TaxInvoice purchase = invoice("S", kQ1From, {{90000, 21, 0}});
    // A purchase of 900.00 replacing one of 1,000.00/210.00: boxes 40/41 take -10000/-2100, which
    // lowers the deductible total and raises box 71 by 2100.
    substitutes(purchase, 100000, 21000);
    TaxInvoice byDifferences = invoice("R", kQ1From, {{10000, 21, 0}});
    byDifferences.invoice.claveFactura = QStringLiteral("R1");
    // Type I, by differences: the invoice itself is the difference, so its whole base and quota go
    // to 14/15.
    byDifferences.invoice.tipoFacRectif = QStringLiteral("I");
    const Case cases[] = {
        {"credit note", credit, {{14, -10000}, {15, -2100}, {25, -10000}, {26, -520}, {27, -2620}, {71, -2620}}},
        {"exempt line", invoice("R", kQ1From, {{10000, 0, 0}}), {}},
        {"capital goods sold", capital, {{1, 10000}, {2, 2100}, {3, 2100}, {27, 2100}, {71, 2100}}},
        {"received", received, {{28, 10000}, {29, 2100}, {45, 2100}, {71, -2100}}},
        {"received capital goods", receivedCapital, {{30, 10000}, {31, 2100}, {45, 2100}, {71, -2100}}},
        {"received rectification", rectified, {{40, 10000}, {41, 2100}, {45, 2100}, {71, -2100}}},
        {"reverse charge", reverse, {{28, 10000}, {29, 2100}, {12, 10000}, {13, 2100}, {27, 2100}, {45, 2100}}},
        {"surcharge", surcharge,
         {{1, 10000}, {2, 2100}, {3, 2100}, {16, 10000}, {17, 520}, {18, 520}, {27, 2620}, {71, 2620}}},
        {"received with surcharge", surchargeBorne, {}},
        {"issued with reverse charge", issuedIsp, {{61, 400000}}},
        {"issued with reverse charge at 0 %", issuedIspAtZero, {{61, 400000}}},
        {"issued substitution", sale, {{14, -20000}, {15, -4200}, {27, -4200}, {71, -4200}}},
        {"received substitution", purchase, {{40, -10000}, {41, -2100}, {45, -2100}, {71, 2100}}},
        {"issued rectification by differences", byDifferences, {{14, 10000}, {15, 2100}, {27, 2100}, {71, 2100}}},
    };
    // Each case is computed alone over Q1. Every box from 1 to 75 is compared, so a stray amount
    // in any unlisted box fails with the case's name.
    for (const Case& c : cases) {
        const Result303 r = compute303({c.invoice}, kQ1From, kQ1To);
        ASSERT_TRUE(r.ok()) << c.name;
        for (int n = 1; n <= 75; ++n) {
            const auto it = c.boxes.find(n);
            EXPECT_EQ(r.boxes[n].cents(), it == c.boxes.end() ? 0 : it->second) << c.name << " box " << n;
        }
    }
}

// A substitution takes the place of the invoice it replaces: the period
// it is entered in changes by the difference, and both together count
// what the substitution says (1,000.00/210.00 replaced by 800.00/168.00
// counts 800.00/168.00).
TEST(Compute303, ASubstitutionCountsByDifference)
{
    const TaxInvoice original = invoice("R", QDate(2024, 2, 10), {{200000, 21, 0}});
    TaxInvoice replacing = invoice("R", QDate(2024, 5, 10), {{180000, 21, 0}});
    substitutes(replacing, 200000, 42000);
    const QList<TaxInvoice> year{original, replacing};
    // The original, entered in February, is the only Q1 invoice: 2,000.00 at 21 gives 42000 in box
    // 27.
    const Result303 q1 = compute303(year, kQ1From, kQ1To);
    EXPECT_EQ(q1.boxes[27], cents(42000));
    // In Q2 only the substitution counts: 1,800.00 - 2,000.00 = -200.00 of base and 378.00 -
    // 420.00 = -42.00 of quota.
    const Result303 q2 = compute303(year, kQ2From, kQ2To);
    EXPECT_EQ(q2.boxes[14], cents(-20000));
    EXPECT_EQ(q2.boxes[15], cents(-4200));
    EXPECT_EQ(q2.boxes[27], cents(-4200));

    const TaxInvoice bought = invoice("S", QDate(2024, 2, 10), {{100000, 21, 0}});
    TaxInvoice boughtAgain = invoice("S", QDate(2024, 8, 10), {{90000, 21, 0}});
    substitutes(boughtAgain, 100000, 21000);
    // For purchases, 900.00 replacing 1,000.00 in Q3 gives -21.00 deductible, so the result rises
    // by 21.00.
    const Result303 q3 = compute303({bought, boughtAgain}, QDate(2024, 7, 1), QDate(2024, 9, 30));
    EXPECT_EQ(q3.boxes[45], cents(-2100));
    EXPECT_EQ(q3.boxes[71], cents(2100));

    const TaxInvoice example = invoice("R", kQ1From, {{100000, 21, 0}});
    TaxInvoice exampleReplaced = invoice("R", kQ1To, {{80000, 21, 0}});
    substitutes(exampleReplaced, 100000, 21000);
    // Both in Q1: box 1 holds the 1,000.00 original and box 14 the -200.00 difference, which sum
    // to 800.00. The quota is 210.00 - 42.00 = 168.00.
    const Result303 both = compute303({example, exampleReplaced}, kQ1From, kQ1To);
    EXPECT_EQ(both.boxes[1] + both.boxes[14], cents(80000));
    EXPECT_EQ(both.boxes[27], cents(16800));
}

TEST(Compute303, CashBasisCountsThePaidShareWhenPaid)
{
    const TaxInvoice t = invoice("S", QDate(2024, 2, 1), {{100000, 21, 0}});  // 1,210.00
    // Unpaid in Q1, paid in Q2.
    Result303 q1 = compute303({[&] { TaxInvoice u = t; u.invoice.criterioCaja = QStringLiteral("S"); return paid(u, QDate(2024, 5, 2), 121000); }()},
                              kQ1From, kQ1To);
    // Paid only in May, the invoice puts its whole 1,000.00/210.00 in 74/75 of the Q1 return and
    // nothing deductible in 28.
    EXPECT_EQ(q1.boxes[74], cents(100000));
    EXPECT_EQ(q1.boxes[75], cents(21000));
    EXPECT_EQ(q1.boxes[28], cents(0));

    TaxInvoice cash = t;
    cash.invoice.criterioCaja = QStringLiteral("S");
    // Two payments of 605.00 each are half of the 1,210.00 total, so each row stands for a base of
    // 500.00 and a quota of 105.00.
    const QList<TaxInvoice> rows{paid(cash, QDate(2024, 3, 1), 60500), paid(cash, QDate(2024, 4, 1), 60500)};
    q1 = compute303(rows, kQ1From, kQ1To);
    EXPECT_EQ(q1.boxes[28], cents(50000));
    EXPECT_EQ(q1.boxes[29], cents(10500));
    EXPECT_EQ(q1.boxes[74], cents(50000));
    EXPECT_EQ(q1.boxes[75], cents(10500));
    // In Q2 the April payment adds its half to 28/29, while 74 stays 0 because the invoice was
    // entered in Q1.
    const Result303 q2 = compute303(rows, kQ2From, kQ2To);
    EXPECT_EQ(q2.boxes[28], cents(50000));
    EXPECT_EQ(q2.boxes[29], cents(10500));
    EXPECT_EQ(q2.boxes[74], cents(0));

    // A zero total adds nothing; a non-cash invoice counts once whatever
    // its payment rows, and only where it was entered.
    TaxInvoice zero = invoice("S", kQ1From, {{0, 21, 0}});
    zero.invoice.criterioCaja = QStringLiteral("S");
    // A total of 0 gives no share to compute, so the box stays 0.
    EXPECT_EQ(compute303({zero}, kQ1From, kQ1To).boxes[74], cents(0));
    const TaxInvoice plain = invoice("S", kQ1From, {{10000, 21, 0}});
    // Two payment rows of one cent each still count the plain invoice's 100.00 base just once.
    EXPECT_EQ(compute303({paid(plain, kQ1From, 1), paid(plain, kQ1To, 1)}, kQ1From, kQ1To).boxes[28], cents(10000));
    // The only payment falls in Q2, but a non-cash invoice counts where it was entered, Q1, so Q2
    // shows nothing.
    EXPECT_EQ(compute303({paid(plain, kQ2From, 1)}, kQ2From, kQ2To).boxes[28], cents(0));
}

TEST(Compute303, AFourthRateStopsWithTheRatesNamed)
{
    // Four distinct rates, 21, 10, 4 and 5, where the form has three general rows.
    const Result303 r = compute303({invoice("R", kQ1From, {{100, 21, 0}, {100, 10, 0}, {100, 4, 0}, {100, 5, 0}})}, kQ1From, kQ1To);
    EXPECT_FALSE(r.ok());
    // The rates are named highest first with a decimal comma, whatever order the lines came in.
    EXPECT_EQ(r.error, QStringLiteral("El modelo 303 tiene sitio para tres tipos de IVA y en el periodo hay 4: "
                                      "21,00 %, 10,00 %, 5,00 %, 4,00 %."));
    // On this error no box keeps a partial sum.
    for (int n = 1; n <= 75; ++n)
        EXPECT_TRUE(r.boxes[n].isZero()) << n;
}

// A Canary Islands establishment's invoices bear IGIC, which no VAT return
// holds: beside one VAT invoice they fill no box and are named.
TEST(Compute303, IgicInvoicesAreLeftOutAndCounted)
{
    // Marks an invoice as IGIC. The second invoice takes claveRegimen 08, to check that the regime
    // does not bring it back in.
    auto igic = [](TaxInvoice t, const char* claveRegimen = "01") {
        t.invoice.igic = QStringLiteral("S");
        t.invoice.claveRegimen = QString::fromLatin1(claveRegimen);
        return t;
    };
    const QList<TaxInvoice> canary{igic(invoice("R", kQ1From, {{250000, 7, 0}})),
                                   igic(invoice("R", kQ1To, {{150000, 7, 0}}), "08"),
                                   igic(invoice("S", kQ1From, {{400000, 7, 0}}))};
    const Result303 alone = compute303(canary, kQ1From, kQ1To);
    ASSERT_TRUE(alone.ok());
    // The whole box array must equal a default one, not just the named boxes.
    EXPECT_EQ(alone.boxes.box, Boxes303{}.box);
    EXPECT_EQ(alone.igicInvoices, 3);
    EXPECT_EQ(leftOut303(alone), QStringLiteral("3 facturas con IGIC no se suman en el modelo 303, que solo declara el IVA."));

    QList<TaxInvoice> rows = canary;
    rows << invoice("R", kQ1From, {{100000, 21, 0}});
    const Result303 mixed = compute303(rows, kQ1From, kQ1To);
    ASSERT_TRUE(mixed.ok());
    EXPECT_EQ(mixed.boxes[1], cents(100000));
    EXPECT_EQ(mixed.boxes[2], cents(2100));
    EXPECT_EQ(mixed.boxes[3], cents(21000));
    // The received IGIC invoice of 4,000.00 adds nothing deductible.
    EXPECT_EQ(mixed.boxes[28], cents(0));
    EXPECT_EQ(mixed.boxes[29], cents(0));
    EXPECT_EQ(mixed.boxes[71], cents(21000));
    EXPECT_EQ(mixed.igicInvoices, 3);
    // With no IGIC invoice, the left-out note is empty.
    EXPECT_EQ(leftOut303(compute303({invoice("R", kQ1From, {{100000, 21, 0}})}, kQ1From, kQ1To)), QString());
}

TEST(Compute303, TotalsHoldForRandomInvoices)
{
    // The fixed seed makes every round repeat from run to run.
    QRandomGenerator random(303);
    const qint64 rates[] = {2100, 1000, 400, 0};
    for (int round = 0; round < 200; ++round) {
        QList<TaxInvoice> rows;
        for (int i = 0; i < 8; ++i) {
            // Dates run from January to June, so some invoices fall outside Q1. Bases range from
            // -500.00 to just under 2,000.00, and dividing the rate table gives 21, 10, 4 or 0.
            TaxInvoice t = invoice(random.bounded(2) ? "R" : "S", QDate(2024, 1 + random.bounded(6), 1),
                                   {{random.bounded(-50000, 200000), rates[random.bounded(4)] / 100, random.bounded(2) ? 520 : 0}});
            t.invoice.intracomun = random.bounded(4) == 0 ? QStringLiteral("S") : QString();
            t.invoice.inversion = random.bounded(4) == 0 ? QStringLiteral("S") : QString();
            t.invoice.isp = random.bounded(5) == 0 ? QStringLiteral("S") : QString();
            if (random.bounded(3) == 0) {
                t.invoice.criterioCaja = QStringLiteral("S");
                // The payment amount is random, may be 0 and may fall in another month, so shares
                // of any size are tested.
                t = paid(t, QDate(2024, 1 + random.bounded(6), 15), random.bounded(100000));
            }
            rows << t;
        }
        const Result303 r = compute303(rows, kQ1From, kQ1To);
        ASSERT_TRUE(r.ok());
        const Boxes303& b = r.boxes;
        // Box 27 is the sum of the accrued quota boxes and box 45 the sum of the deductible ones;
        // whatever the mix, 71 is their difference.
        EXPECT_EQ(b[27], b[3] + b[6] + b[9] + b[11] + b[13] + b[15] + b[18] + b[21] + b[24] + b[26]);
        EXPECT_EQ(b[45], b[29] + b[31] + b[33] + b[35] + b[37] + b[39] + b[41]);
        EXPECT_EQ(b[71], b[27] - b[45]);
        const QMap<QString, Value> campos = campos303(b);
        // campos303 gives one field per box, 75 in all. The zero-padded names sort Casilla01 first
        // and Casilla75 last.
        ASSERT_EQ(campos.size(), 75);
        EXPECT_EQ(campos.firstKey(), QStringLiteral("Casilla01"));
        EXPECT_EQ(campos.lastKey(), QStringLiteral("Casilla75"));
    }
}

// In the last month of a quarter that quarter, in its first two months the
// one before (at least the first), the last once the year is over.
TEST(Compute303, DefaultPeriodFollowsTheMonthOfToday)
{
    const QDate first(2024, 1, 1), last(2024, 12, 31);
    struct Case {
        QDate today, from, to;
    } cases[] = {
        {QDate(2024, 1, 15), QDate(2024, 1, 1), QDate(2024, 3, 31)},  {QDate(2024, 3, 1), QDate(2024, 1, 1), QDate(2024, 3, 31)},
        {QDate(2024, 4, 20), QDate(2024, 1, 1), QDate(2024, 3, 31)},  {QDate(2024, 5, 31), QDate(2024, 1, 1), QDate(2024, 3, 31)},
        {QDate(2024, 6, 1), QDate(2024, 4, 1), QDate(2024, 6, 30)},   {QDate(2024, 6, 30), QDate(2024, 4, 1), QDate(2024, 6, 30)},
        {QDate(2024, 7, 1), QDate(2024, 4, 1), QDate(2024, 6, 30)},   {QDate(2024, 9, 15), QDate(2024, 7, 1), QDate(2024, 9, 30)},
        {QDate(2024, 11, 30), QDate(2024, 7, 1), QDate(2024, 9, 30)}, {QDate(2024, 12, 31), QDate(2024, 10, 1), QDate(2024, 12, 31)},
        {QDate(2025, 1, 20), QDate(2024, 10, 1), QDate(2024, 12, 31)},
    };
    // For example, 20 April is in the first month of Q2, so Q1 is proposed; 1 June is in the last
    // month of Q2, so Q2 is proposed.
    for (const Case& c : cases) {
        const auto [from, to] = defaultPeriod303(c.today, first, last);
        EXPECT_EQ(from, c.from) << c.today.toString().toStdString();
        EXPECT_EQ(to, c.to) << c.today.toString().toStdString();
    }
}

// A fiscal year that does not start in January (it ends on 31 December):
// the calendar quarter of today clipped to the year, before it its first,
// once it is over its last.
TEST(Compute303, DefaultPeriodOfAYearNotStartingInJanuary)
{
    const QDate december(2024, 12, 31);
    struct Case {
        QDate first, today, from, to;
    } cases[] = {
        {QDate(2024, 7, 1), QDate(2024, 3, 1), QDate(2024, 7, 1), QDate(2024, 9, 30)},
        {QDate(2024, 7, 1), QDate(2024, 7, 15), QDate(2024, 7, 1), QDate(2024, 9, 30)},
        {QDate(2024, 7, 1), QDate(2024, 9, 10), QDate(2024, 7, 1), QDate(2024, 9, 30)},
        {QDate(2024, 7, 1), QDate(2024, 11, 30), QDate(2024, 7, 1), QDate(2024, 9, 30)},
        {QDate(2024, 7, 1), QDate(2024, 12, 5), QDate(2024, 10, 1), QDate(2024, 12, 31)},
        {QDate(2024, 7, 1), QDate(2025, 2, 10), QDate(2024, 10, 1), QDate(2024, 12, 31)},
        {QDate(2024, 7, 1), QDate(2025, 8, 1), QDate(2024, 10, 1), QDate(2024, 12, 31)},
        // A year from August: its first quarter is clipped.
        {QDate(2024, 8, 1), QDate(2024, 8, 20), QDate(2024, 8, 1), QDate(2024, 9, 30)},
        {QDate(2024, 8, 1), QDate(2024, 10, 2), QDate(2024, 8, 1), QDate(2024, 9, 30)},
        {QDate(2024, 8, 1), QDate(2025, 1, 2), QDate(2024, 10, 1), QDate(2024, 12, 31)},
    };
    for (const Case& c : cases) {
        // With a year from 1 July, 15 July is expected to give the year's first quarter, July to
        // September, even though it is the first month of that quarter.
        const auto [from, to] = defaultPeriod303(c.today, c.first, december);
        EXPECT_EQ(from, c.from) << c.first.toString().toStdString() << " " << c.today.toString().toStdString();
        EXPECT_EQ(to, c.to) << c.first.toString().toStdString() << " " << c.today.toString().toStdString();
    }
}

// The README's picture: a sample quarter printed on the built-in form.
TEST(Compute303, SampleQuarterPrinted)
{
    // Runs only when the variable names the PDF to write; otherwise the test is skipped.
    const QString target = qEnvironmentVariable("LODRIX_SAMPLE_303");
    if (target.isEmpty())
        GTEST_SKIP();
    // 2 May lies in Q2, the range the boxes are computed over.
    const QDate day(2024, 5, 2);
    QList<TaxInvoice> rows{invoice("R", day, {{4525000, 21, 0}}), invoice("R", day, {{812050, 10, 0}}),
                           invoice("R", day, {{120000, 4, 0}}),   invoice("R", day, {{230000, 21, 520}}),
                           invoice("R", day, {{-45000, 21, 0}}),  invoice("S", day, {{1875000, 21, 0}}),
                           invoice("S", day, {{312000, 10, 0}})};
    TaxInvoice intra = invoice("S", day, {{600000, 21, 0}});
    intra.invoice.intracomun = QStringLiteral("S");
    TaxInvoice cash = invoice("S", day, {{150000, 21, 0}});
    cash.invoice.criterioCaja = QStringLiteral("S");
    TaxInvoice reverse = invoice("R", day, {{380000, 21, 0}});
    reverse.invoice.isp = QStringLiteral("S");
    rows << intra << cash << reverse;
    QVImpreso form;
    load303Form(form, compute303(rows, kQ2From, kQ2To).boxes);
    EXPECT_TRUE(form.printToPdf(target));
}

class Form303 : public test::CompanyFixture {};

TEST_F(Form303, SelectionGivesARowPerPaymentOfTheRange)
{
    // A cash-basis received invoice of 1,000.00 plus 210.00, entered on 1 February. The amounts
    // here are in units, not cents.
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,CriterioCaja,ClaveOper,ISP,"
                       "Base1,TipoIva1,Iva1,Base,IVA,TotalFact) "
                       "VALUES('S',?,'C-1','000001','R',?,'S','','',1000,21,210,1000,210,1210)"),
        {Value(QDate(2024, 2, 1)), Value(QDate(2024, 2, 1))});
    // Two payments of 605.00, dated 1 + 3i months: 1 April and 1 July.
    for (int i = 1; i <= 2; ++i)
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,MedioPago,Cuenta) "
                           "VALUES('S',?,'C-1','000001',?,?,605,'T','')"),
            {Value(QDate(2024, 2, 1)), Value(i), Value(QDate(2024, 1 + 3 * i, 1))});
    // The Q1 selection gives both payment rows, although neither falls in Q1.
    EXPECT_EQ(select303(db(), kQ1From, kQ1To).size(), 2);  // entered in the range: both rows
    const QList<TaxInvoice> q2 = select303(db(), kQ2From, kQ2To);
    // For Q2 only the April payment row comes back.
    ASSERT_EQ(q2.size(), 1);
    EXPECT_EQ(q2[0].payment.fechaPago, QDate(2024, 4, 1));
    const Result303 r = compute303(q2, kQ2From, kQ2To);
    // Half of the invoice: a base of 500.00 and a quota of 105.00.
    EXPECT_EQ(r.boxes[28], cents(50000));
    EXPECT_EQ(r.boxes[29], cents(10500));
    // Summed as they are read, the rows give the same boxes.
    for (const auto& [from, to] : {std::pair(kQ1From, kQ1To), std::pair(kQ2From, kQ2To)})
        EXPECT_EQ(compute303(db(), from, to).boxes.box, compute303(select303(db(), from, to), from, to).boxes.box);
}

// The Texto items of a band, as "text|picture".
QStringList textItems(const QVImpresoBanda& band)
{
    QStringList out;
    for (const auto& item : band.Items())
        if (item->elementName() == u"Texto")
            out << item->property(u"Texto").toText() + u'|' + item->property(u"Picture").toText();
    return out;
}

TEST_F(Form303, BuiltInFormHasAFieldPerPrintedBoxAndSavesAsItLoads)
{
    QVImpreso form;
    load303Form(form, {});
    ASSERT_EQ(form.Paginas().size(), 1u);
    const QVImpresoPagina& page = *form.Paginas()[0];
    const QVImpresoBanda* body = nullptr;
    // The loop does not stop at the first match, so the last band of type 3 is taken as the body.
    for (const auto& band : page.Items())
        if (band->Tipo() == 3)
            body = band.get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Altura, 207.0);
    QStringList expected;
    // expected is built unsorted, so it matches the sorted fields only when printedBoxes303 yields
    // the boxes in ascending order.
    for (int n : printedBoxes303())
        expected << QStringLiteral("[Casilla%1]|@EZ 999,999,999,999,999.99").arg(n, 2, 10, QChar(u'0'));
    QStringList fields = textItems(*body);
    fields.sort();
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(expected.size(), 48);
    EXPECT_TRUE(textItems(page.Fondo()).join(u'\n').contains(QStringLiteral("COPIA DE TRABAJO")));

    // Saving, loading and saving again must give the same text.
    const QByteArray text = form.saveText();
    QVImpreso again;
    again.loadText(text);
    EXPECT_EQ(again.saveText(), text);
}

// "1.234,56" or "-0,50" after the label of box NN on its line.
QString printedValue(const QString& pdfText, int box)
{
    // Matches the two-digit box number at a line start or after whitespace, any label text on that
    // line, then two or more spaces and an amount with dot thousands and a comma decimal, e.g. "27
    // Total ...   1.234,56".
    const QRegularExpression re(QStringLiteral("(?:^|\\s)%1 [^\\n]*?\\s{2,}(-?[\\d.]+,\\d\\d)(?:\\s|$)").arg(box, 2, 10, QChar(u'0')),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(pdfText);
    return m.hasMatch() ? m.captured(1) : QString();
}

TEST_F(Form303, PrintedBoxesStandBesideTheirLabels)
{
    Boxes303 boxes;
    // Each box gets a distinct value, e.g. box 3 gets 100303 cents and should print 1.003,03.
    for (int n : printedBoxes303())
        boxes[n] = Amount::fromCents(100000 + n * 101);
    // Box 71 checks a negative result, printed -50,50. Box 1's 10000000000 cents is 100,000,000.00
    // and should print 100.000.000,00.
    boxes[71] = Amount::fromCents(-5050);
    // Amounts of a hundred million and more print whole, negative ones too.
    boxes[1] = Amount::fromCents(10000000000);
    boxes[27] = Amount::fromCents(123456789012345);
    boxes[45] = Amount::fromCents(-98765432109876);
    QVImpreso form;
    load303Form(form, boxes);
    // Unprinted boxes must not reach the paper.
    for (int n = 1; n <= 75; ++n)
        if (!printedBoxes303().contains(n))
            form.Campos[QStringLiteral("Casilla%1").arg(n, 2, 10, QChar(u'0'))] = Value(7777.77);
    const QString pdf = folder.file(QStringLiteral("303.pdf"));
    ASSERT_TRUE(form.printToPdf(pdf));
    const QStringList pages = test::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    for (int n : printedBoxes303()) {
        const qint64 c = boxes[n].cents();
        QString want = QString::number(std::abs(c) / 100);
        // Inserts a dot every three digits from the right, stopping before the first digit, so
        // 100000000 becomes 100.000.000.
        for (qsizetype i = want.size() - 3; i > 0; i -= 3)
            want.insert(i, u'.');
        // The sign goes before the digits and the cents are padded to two, so -5050 becomes -50,50
        // and 100303 becomes 1.003,03.
        want = (c < 0 ? QStringLiteral("-") : QString()) + want + u',' + QString::number(std::abs(c) % 100).rightJustified(2, u'0');
        EXPECT_EQ(printedValue(pages[0], n), want) << "box " << n;
    }
    EXPECT_FALSE(pages[0].contains(QStringLiteral("7.777,77")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("COPIA DE TRABAJO")));

    // The user's own form in the working folder is printed instead.
    QVImpreso own;
    own.New();
    QVImpresoPagina* p = own.AddPagina();
    auto item = std::make_unique<QVImpresoTexto>(nullptr);
    item->Texto = QStringLiteral("Resultado [Casilla71]");
    item->Ancho = 80;
    // The text is added to the first band of type 3; the break keeps the moved item from being
    // used again.
    for (const auto& band : p->Items())
        if (band->Tipo() == 3) {
            band->AddItem(std::move(item));
            break;
        }
    // With modelo303.QVFTO saved in the working folder, load303Form prints that form, so the
    // built-in form's watermark must be missing from the page.
    ASSERT_TRUE(test::writeBytes(workingFile(QStringLiteral("modelo303.QVFTO")), own.saveText()));
    QVImpreso replaced;
    load303Form(replaced, boxes);
    const QString pdf2 = folder.file(QStringLiteral("own.pdf"));
    ASSERT_TRUE(replaced.printToPdf(pdf2));
    const QString page = test::pdfPageTexts(pdf2).value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Resultado"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("COPIA DE TRABAJO")));
}

}  // namespace
}  // namespace lodrix
