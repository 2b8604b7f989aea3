/*
 * Tests the building of the fixed-width 500-byte records of the 340 return and the export that
 * writes them to a file. The pure tests build a declarant and invoices in memory, pass them to
 * record340Type1, record340Type2 or records340, and read fields back by 1-based inclusive
 * positions with at(). The Export340 fixture inserts LibroIva and PagosIva rows into the company
 * database and runs export340 or write340Listing through a progress runner. It then checks the
 * file bytes, the record numbering, the outcomes and the listing groups. The period helpers are
 * checked against calendar years and a year from July, and the query plan of periodRowsSql is
 * matched line by line.
 */
#include "bookguard.h"
#include "taxprint.h"
#include "companyfixture.h"
#include "leftoutpage.h"
#include "listing/recordinglistingsink.h"
#include "platform/codec.h"
#include "platform/progress.h"
#include "tax/modelo340.h"
#include "tax/taxfields.h"
#include "yeargen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace lodrix {
namespace {

// Reads a field by the positions the design uses, 1-based and inclusive. For example, from=18 and
// to=58 take mid(17, 41), which is 41 bytes. The bytes are decoded as Windows-1252, so Ñ compares
// as a single character. A range that runs past the record end gives fewer bytes rather than
// failing, because QByteArray::mid clamps.
QString at(const QByteArray& record, int from, int to)
{
    return fromWindows1252(record.mid(from - 1, to - from + 1));
}

// Declarant used by most tests. The year defaults to 2010 to match the invoice dates below. The
// fixture tests pass 2024, and the overflow test passes 12010 so the four-digit year field cannot
// hold it. The name with Ñ and an accent lets DeclarantRecord check how the name is uppercased.
Declarant340 declarant(int year = 2010)
{
    return {year, QStringLiteral("B12345678"), QStringLiteral("Peña y Cía"), {}, QStringLiteral("915551234"),
            QStringLiteral("Ana")};
}

// Builds an issued invoice (tipo R, book E), dated 1 May 2010 and booked 3 May, from pairs of
// (base in cents, whole-percent rate). Each pair fills the next rates slot and adds to the totals.
// For example, {100000, 21} gives a base of 1,000.00, a stored rate of 21.00 and a quota of
// b.percent(21), so the test expects 210.00 and a total of 1,210.00. Tests pass one or two pairs.
TaxInvoice issued(std::initializer_list<std::pair<qint64, qint64>> lines)
{
    TaxInvoice t;
    t.invoice.tipo = QStringLiteral("R");
    t.invoice.libro = QStringLiteral("E");
    t.invoice.fAsiento = QDate(2010, 5, 3);
    t.invoice.fecha = QDate(2010, 5, 1);
    t.invoice.numDoc = QStringLiteral("A/123");
    t.nif = QStringLiteral("12345678Z");
    t.titulo = QStringLiteral("Cliente");
    int k = 0;
    for (const auto& [base, rate] : lines) {
        const Amount b = Amount::fromCents(base);
        // The rate is kept as an Amount in cents, so 21 is multiplied by 100 to become 21.00. The
        // quota is derived from the base, so base and quota stay consistent.
        t.invoice.rates[k++] = {b, Amount::fromCents(rate * 100), {}, b.percent(double(rate)), {}};
        t.invoice.base += b;
        // k has already been advanced past the slot just written, so k - 1 reads back that line's
        // quota.
        t.invoice.iva += t.invoice.rates[k - 1].iva;
    }
    // The total is base plus quota. A test that needs another total, such as reverse charge,
    // overwrites it afterwards.
    t.invoice.totalFact = t.invoice.base + t.invoice.iva;
    return t;
}

// With a 2010 calendar year, the default period is the last month or quarter already closed on the
// given day. It is clamped to the first period while nothing has closed yet, and to the last
// period once the year is over. On 2 April, monthly gives 3 (March) and quarterly gives 1. On 15
// January both give 1. On 1 February 2011 they give 12 and 4.
TEST(Modelo340, PeriodsNamesAndPrograms)
{
    struct Case {
        QDate today;
        bool mensual;
        int expected;
    } cases[] = {{QDate(2010, 1, 15), true, 1},  {QDate(2010, 1, 15), false, 1}, {QDate(2010, 4, 2), true, 3},
                 {QDate(2010, 4, 2), false, 1},  {QDate(2010, 6, 30), false, 1}, {QDate(2010, 7, 1), false, 2},
                 {QDate(2011, 2, 1), true, 12},  {QDate(2011, 2, 1), false, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(defaultPeriod340(c.today, QDate(2010, 1, 1), QDate(2010, 12, 31), c.mensual),
                  (CalendarPeriod340{2010, {c.mensual, c.expected}}))
            << c.today.toString().toStdString();

    // Quarter 2 spans April to June. Month 2 of 2012 ends on the 29th, so month ends follow the
    // real calendar, leap years included.
    EXPECT_EQ(periodDates340(2010, {false, 2}), std::make_pair(QDate(2010, 4, 1), QDate(2010, 6, 30)));
    EXPECT_EQ(periodDates340(2012, {true, 2}), std::make_pair(QDate(2012, 2, 1), QDate(2012, 2, 29)));
    // The hyphen is dropped from the NIF. Quarters are named with a T suffix ("2T") and months
    // with two digits ("03").
    EXPECT_EQ(fichero340(QStringLiteral("/x"), QStringLiteral("B-12345678"), 2010, {false, 2}),
              QStringLiteral("/x/B12345678_2010_2T.340"));
    EXPECT_TRUE(fichero340(QStringLiteral("/x"), QStringLiteral("B12345678"), 2010, {true, 3}).endsWith(QStringLiteral("_2010_03.340")));
    // The expected program path changes its pattern between the 2009 and 2010 years, so
    // defaultProgram340 must pick it by year.
    EXPECT_TRUE(defaultProgram340(2009).endsWith(QStringLiteral("/AEAT/340_2009/Programa/nre9340t.html")));
    EXPECT_TRUE(defaultProgram340(2010).endsWith(QStringLiteral("/AEAT/340_2010/Programa/nre10340.html")));
}

// A fiscal year from July (to 31 December): the return declares the
// calendar months and quarters it touches, never one before its first day.
TEST(Modelo340, PeriodsOfAYearFromJuly)
{
    // A year from 1 July to 31 December touches only quarters 3 and 4, and months 7 to 12, which
    // makes six entries.
    const QDate first(2024, 7, 1), last(2024, 12, 31);
    EXPECT_EQ(periods340(first, last, false), (QList<CalendarPeriod340>{{2024, {false, 3}}, {2024, {false, 4}}}));
    const QList<CalendarPeriod340> months = periods340(first, last, true);
    ASSERT_EQ(months.size(), 6);
    EXPECT_EQ(months.first(), (CalendarPeriod340{2024, {true, 7}}));
    EXPECT_EQ(months.last(), (CalendarPeriod340{2024, {true, 12}}));
    // A first day of 1 August still falls inside quarter 3, so that quarter is declared in full.
    EXPECT_EQ(periods340(QDate(2024, 8, 1), last, false),
              (QList<CalendarPeriod340>{{2024, {false, 3}}, {2024, {false, 4}}}));
    // Before any period of this year has closed (February or mid-July), the first period is
    // chosen: 3 or 7. On 2 November quarter 4 is still open, so quarterly stays at 3 while monthly
    // gives 10. After the year end, January 2025 gives month 12 and February 2025 gives quarter 4,
    // both still under year 2024.
    struct Case {
        QDate today;
        bool mensual;
        CalendarPeriod340 expected;
    } cases[] = {
        {QDate(2024, 2, 10), false, {2024, {false, 3}}}, {QDate(2024, 2, 10), true, {2024, {true, 7}}},
        {QDate(2024, 7, 15), false, {2024, {false, 3}}}, {QDate(2024, 7, 15), true, {2024, {true, 7}}},
        {QDate(2024, 11, 2), false, {2024, {false, 3}}}, {QDate(2024, 11, 2), true, {2024, {true, 10}}},
        {QDate(2025, 1, 20), true, {2024, {true, 12}}},  {QDate(2025, 2, 10), false, {2024, {false, 4}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultPeriod340(c.today, first, last, c.mensual), c.expected)
            << c.today.toString().toStdString() << (c.mensual ? " monthly" : " quarterly");
}

TEST(Modelo340, DeclarantRecord)
{
    // The totals say 3 records, with base 1,500.00, quota -31.50 and total 1,468.50. The negative
    // quota exercises the sign mark.
    const QByteArray r = record340Type1(declarant(), {false, 2}, {3, Amount::fromCents(150000), Amount::fromCents(-3150), Amount::fromCents(146850)});
    ASSERT_EQ(r.size(), 500);
    // Positions 1-17 hold the record type 1, the model 340, the four-digit year and the
    // declarant's NIF.
    EXPECT_EQ(at(r, 1, 17), QStringLiteral("13402010B12345678"));
    // The name is uppercased and í becomes I, while Ñ stays. It is padded to 40 characters, and
    // position 58 holds a T.
    EXPECT_EQ(at(r, 18, 58), QStringLiteral("PEÑA Y CIA").leftJustified(40) + u'T');
    // The declaration number is 340, then the year, then the last month of the period (quarter 2
    // gives 06, that is 3 × 2), then 0001.
    EXPECT_EQ(at(r, 108, 120), QStringLiteral("3402010060001"));
    // Two blanks and 13 zeros come before the period code, which is "2T" for a quarter.
    EXPECT_EQ(at(r, 121, 137), QStringLiteral("  0000000000000" "2T"));
    EXPECT_EQ(at(r, 138, 146), QStringLiteral("000000003"));
    // Base, quota and total each take a sign character (blank when positive, N when negative) and
    // 17 digits in cents. So -31.50 becomes N followed by 00000000000003150.
    EXPECT_EQ(at(r, 147, 200), QStringLiteral(" 00000000000150000N00000000000003150 00000000000146850"));
    // Everything after position 200 is blank up to the fixed length of 500.
    EXPECT_EQ(at(r, 201, 500), QString(300, u' '));
    // Monthly period 3 ends the declaration number with month 03 and writes the period code as
    // "03". With empty totals, the record count field is all zeros.
    EXPECT_EQ(at(record340Type1(declarant(), {true, 3}, {}), 108, 137), QStringLiteral("3402010030001  000000000000003"));
}

TEST(Modelo340, DeclarantNameAndTelephone)
{
    Declarant340 d = declarant();
    // With razonSocial cleared, the record takes its name from titulo instead.
    d.razonSocial.clear();
    d.titulo = QStringLiteral("Distribuciones Ñandú");
    d.telefono = QStringLiteral("91 555-12");
    d.contacto = QStringLiteral("José Pérez");
    const QByteArray r = record340Type1(d, {false, 2}, {});
    EXPECT_EQ(at(r, 18, 57), QStringLiteral("DISTRIBUCIONES ÑANDU").leftJustified(40));
    // Only the digits of the telephone are kept, left-justified in 9 positions: "91 555-12"
    // becomes "9155512" and two blanks.
    EXPECT_EQ(at(r, 59, 67), QStringLiteral("9155512  "));
    // The contact name is uppercased with its accents removed, just like the company name.
    EXPECT_EQ(at(r, 68, 107), QStringLiteral("JOSE PEREZ").leftJustified(40));
}

// The dates, the book and the operation key as the agency's design reads
// them, for each kind of invoice.
TEST(Modelo340, DatesBooksAndKeys)
{
    // Turns an issued invoice into a received one (tipo S, book R) while keeping its lines and
    // dates.
    auto received = [](TaxInvoice t) {
        t.invoice.tipo = QStringLiteral("S");
        t.invoice.libro = QStringLiteral("R");
        return t;
    };
    const TaxInvoice plain = issued({{100000, 21}});
    TaxInvoice sameDay = plain;
    sameDay.invoice.fAsiento = sameDay.invoice.fecha;
    TaxInvoice credit = issued({{-100000, 21}});
    TaxInvoice creditByKey = plain;
    creditByKey.invoice.claveOper = QStringLiteral("D");
    TaxInvoice creditByType = received(plain);
    creditByType.invoice.claveFactura = QStringLiteral("R1");
    TaxInvoice reverse = received(plain);
    reverse.invoice.isp = QStringLiteral("S");
    TaxInvoice reverseByKey = plain;
    reverseByKey.invoice.claveOper = QStringLiteral("I");
    TaxInvoice intraEu = received(plain);
    intraEu.invoice.intracomun = QStringLiteral("S");
    intraEu.invoice.libro = QStringLiteral("U");
    TaxInvoice intraEuByRegime = received(plain);
    intraEuByRegime.invoice.claveRegimen = QStringLiteral("09");
    TaxInvoice delivered = plain;
    delivered.invoice.intracomun = QStringLiteral("S");
    TaxInvoice cash = received(plain);
    cash.invoice.criterioCaja = QStringLiteral("S");
    // Positions 99-116 hold the book letter, the operation key (blank when none applies) and two
    // 8-digit dates. The booking date becomes zeros when it equals the issue date. An intra-EU
    // acquisition stored in book U is written as book R with key P. An intra-EU delivery is
    // written as book U with no key.
    const struct {
        const char* name;
        TaxInvoice invoice;
        QString at99to116;  // book, key, issue date, booking date
    } cases[] = {
        {"issued", plain, QStringLiteral("E 2010050120100503")},
        {"booked the day it was issued", sameDay, QStringLiteral("E 2010050100000000")},
        {"credit note", credit, QStringLiteral("ED2010050120100503")},
        {"credit note by its key", creditByKey, QStringLiteral("ED2010050120100503")},
        {"received rectifying invoice", creditByType, QStringLiteral("RD2010050120100503")},
        {"received reverse charge", reverse, QStringLiteral("RI2010050120100503")},
        {"issued reverse charge", reverseByKey, QStringLiteral("EI2010050120100503")},
        {"intra-EU acquisition", intraEu, QStringLiteral("RP2010050120100503")},
        {"intra-EU acquisition by its regime", intraEuByRegime, QStringLiteral("RP2010050120100503")},
        {"intra-EU delivery", delivered, QStringLiteral("U 2010050120100503")},
        {"cash basis", cash, QStringLiteral("RZ2010050120100503")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(record340Type2(declarant(), c.invoice, 0, 1), 99, 116), c.at99to116) << c.name;
}

// The operation key the user stored goes at 100 when the design's list of
// its book has it; otherwise the key follows from the invoice.
TEST(Modelo340, StoredOperationKeys)
{
    auto received = [](TaxInvoice t) {
        t.invoice.tipo = QStringLiteral("S");
        t.invoice.libro = QStringLiteral("R");
        return t;
    };
    // Sets the stored invoice type and the stored operation key together, so each case states
    // both.
    auto keyed = [](TaxInvoice t, const char* claveFactura, const char* claveOper) {
        t.invoice.claveFactura = QString::fromLatin1(claveFactura);
        t.invoice.claveOper = QString::fromLatin1(claveOper);
        return t;
    };
    TaxInvoice cash = received(issued({{100000, 21}, {50000, 10}}));
    cash.invoice.criterioCaja = QStringLiteral("S");
    // The stored key is written only when it belongs to the list of its own book. For example, O,
    // J and A are accepted on issued invoices and J on received ones, while O on a received
    // invoice or P on an issued one gives a blank. "C" stored on a one-rate invoice is also
    // dropped. A cash-basis invoice with two rates turns a stored Z into 2, and a stored 5 is
    // kept.
    const struct {
        const char* name;
        TaxInvoice invoice;
        QString at99to100;
    } cases[] = {
        {"issued F3 replacing tickets", keyed(issued({{100000, 21}}), "F3", "O"), QStringLiteral("EO")},
        {"issued tickets", keyed(issued({{100000, 21}}), "F2", "J"), QStringLiteral("EJ")},
        {"received tickets", keyed(received(issued({{100000, 21}})), "F2", "J"), QStringLiteral("RJ")},
        {"issued summary of invoices", keyed(issued({{100000, 21}}), "F4", "A"), QStringLiteral("EA")},
        {"issued key on a received invoice", keyed(received(issued({{100000, 21}})), "F3", "O"), QStringLiteral("R ")},
        {"received key on an issued invoice", keyed(issued({{100000, 21}}), "F1", "P"), QStringLiteral("E ")},
        {"several rates stored on one", keyed(issued({{100000, 21}}), "F1", "C"), QStringLiteral("E ")},
        {"cash basis stored on several rates", keyed(cash, "F1", "Z"), QStringLiteral("R2")},
        {"cash-basis ticket", keyed(cash, "F2", "5"), QStringLiteral("R5")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(record340Type2(declarant(), c.invoice, 0, 1), 99, 100), c.at99to100) << c.name;
}

// A rectifying invoice names the invoice it corrects at 326-365.
TEST(Modelo340, CorrectedInvoiceOfARectifyingInvoice)
{
    // Builds a credit note of -100.00, correction type I, with the corrected invoice number and a
    // date of 2 April 2010. Only the invoice type and key vary between cases.
    auto rectifying = [](const char* claveFactura, const char* claveOper, const char* corrected) {
        TaxInvoice t = issued({{-10000, 21}});
        t.invoice.claveFactura = QString::fromLatin1(claveFactura);
        t.invoice.claveOper = QString::fromLatin1(claveOper);
        t.invoice.tipoFacRectif = QStringLiteral("I");
        t.invoice.numFacRectif = QString::fromLatin1(corrected);
        t.invoice.fechaFacRectif = QDate(2010, 4, 2);
        return t;
    };
    const struct {
        const char* name;
        TaxInvoice invoice;
        QString at326to365;
    } cases[] = {
        {"R1", rectifying("R1", "", "A/98"), QStringLiteral("A/98")},
        {"R5 of a ticket", rectifying("R5", "", "t-15 (caja)"), QStringLiteral("T-15 -CAJA-")},
        {"credit note by its key", rectifying("", "D", "A/97"), QStringLiteral("A/97")},
        {"an ordinary invoice keeps the blanks", rectifying("F1", "", "A/96"), QString()},
    };
    // Positions 246-325 stay blank in every case, and 366-370 stay zeros. The corrected number is
    // uppercased and its parentheses become hyphens, so "t-15 (caja)" becomes "T-15 -CAJA-". An F1
    // invoice keeps blanks even though it stores a corrected number.
    for (const auto& c : cases) {
        const QByteArray r = record340Type2(declarant(), c.invoice, 0, 1);
        ASSERT_EQ(r.size(), 500) << c.name;
        EXPECT_EQ(at(r, 246, 325), QString(80, u' ')) << c.name;
        EXPECT_EQ(at(r, 326, 365), c.at326to365.leftJustified(40)) << c.name;
        EXPECT_EQ(at(r, 366, 370), QStringLiteral("00000")) << c.name;
    }
}

// A VAT number of another member state (type 2) carries its state's code
// at 79-98, "EL" for Greece, typed or not.
TEST(Modelo340, MemberStateVatNumbers)
{
    const struct {
        const char* nif;
        const char* pais;
        QString at76to98;
    } cases[] = {
        {"12345678901", "FR", QStringLiteral("FR2FR12345678901")},
        {"FR12345678901", "FR", QStringLiteral("FR2FR12345678901")},
        {"094012345", "GR", QStringLiteral("GR2EL094012345")},
        {"EL094012345", "GR", QStringLiteral("GR2EL094012345")},
        {"GR094012345", "GR", QStringLiteral("GR2EL094012345")},
        {"530123456", "US", QStringLiteral("US2530123456")},  // no member state: as typed
    };
    // For identity type 2, the Spanish NIF slot 18-26 stays blank. Positions 76-98 hold the
    // country, the type and the VAT number. The number gets the state prefix if it was typed
    // without one, Greece takes EL in place of GR, and a non-member country keeps the number as
    // typed. faltan340 must report nothing for any of these.
    for (const auto& c : cases) {
        TaxInvoice t = issued({{100000, 0}});
        t.tipoNif = 2;
        t.nif = QString::fromLatin1(c.nif);
        t.pais = QString::fromLatin1(c.pais);
        EXPECT_EQ(faltan340(t), QStringList()) << c.nif;
        const QByteArray r = record340Type2(declarant(), t, 0, 1);
        EXPECT_EQ(at(r, 18, 26), QString(9, u' ')) << c.nif;
        EXPECT_EQ(at(r, 76, 98), c.at76to98.leftJustified(23)) << c.nif;
    }
    // A VAT prefix of one member state on a party whose country is another state is reported by
    // faltan340 as a single message.
    TaxInvoice other = issued({{100000, 0}});
    other.tipoNif = 2;
    other.nif = QStringLiteral("DE123456789");
    other.pais = QStringLiteral("FR");
    EXPECT_EQ(faltan340(other),
              QStringList{QStringLiteral("El NIF-IVA del cliente (DE123456789) es de otro Estado miembro que su país (FR).")});
}

TEST(Modelo340, IssuedInvoiceWithTwoRates)
{
    const TaxInvoice t = issued({{100000, 21}, {50000, 10}});
    // An invoice with two rates gives one record per rate line. The second argument picks the line
    // (0 or 1) and the third is the record number (7 or 8).
    const QByteArray a = record340Type2(declarant(), t, 0, 7);
    const QByteArray b = record340Type2(declarant(), t, 1, 8);
    ASSERT_EQ(a.size(), 500);
    // Positions 1-35 hold type 2, the model, the year, the declarant's NIF, the party's NIF and
    // nine blanks.
    EXPECT_EQ(at(a, 1, 35), QStringLiteral("23402010B1234567812345678Z         "));
    // The country ES and type 1 come first. Then book E with key C, because the invoice has more
    // than one rate.
    EXPECT_EQ(at(a, 76, 100), QStringLiteral("ES1").leftJustified(23) + QStringLiteral("EC"));
    // After the two dates comes the line's rate in five digits: 21.00 is written as 02100, and the
    // second line's 10.00 as 01000.
    EXPECT_EQ(at(a, 101, 121), QStringLiteral("201005012010050302100"));
    EXPECT_EQ(at(b, 117, 121), QStringLiteral("01000"));
    // The amounts are only those of this line: base 1,000.00, quota 210.00, total 1,210.00, and
    // then a zero field.
    EXPECT_EQ(at(a, 122, 177), QStringLiteral(" 0000000100000 0000000021000 0000000121000 0000000000000"));
    EXPECT_EQ(at(a, 178, 217), QStringLiteral("A/123").leftJustified(40));
    // The record number is left-justified in 18 positions and differs per line, while the invoice
    // number at 178-217 is the same on both.
    EXPECT_EQ(at(a, 218, 235), QStringLiteral("7").leftJustified(18));
    EXPECT_EQ(at(b, 218, 235), QStringLiteral("8").leftJustified(18));
    // Positions 244-245 hold 02 on both records of this invoice, which has two lines.
    EXPECT_EQ(at(a, 236, 245), QStringLiteral("0000000102"));
    EXPECT_EQ(at(b, 244, 245), QStringLiteral("02"));
    EXPECT_EQ(at(a, 366, 384), QStringLiteral("00000 0000000000000"));
    // The layout of 385-465 depends on the year. In 2010 it is 60 blanks and then 21 zeros. For
    // 2012 it is a 0, 25 blanks, 34 zeros and then 21 zeros.
    EXPECT_EQ(at(a, 385, 465), QString(60, u' ') + QString(21, u'0'));
    EXPECT_EQ(at(record340Type2(declarant(2012), t, 0, 1), 385, 465),
              QStringLiteral("0") + QString(25, u' ') + QString(34, u'0') + QString(21, u'0'));
    EXPECT_EQ(at(a, 466, 500), QString(35, u' '));
}

// What the 303 counts, the records say: an issued invoice with reverse
// charge carries its base without rate or quota (its customer owes them);
// a substitution carries its lines and takes back the invoice it replaces
// (2,000.00 + 420.00 replaced by 1,800.00 + 378.00), both keyed "D".
TEST(Modelo340, ReverseChargeIssuedAndSubstitution)
{
    // An issued reverse-charge invoice sets its total to the base alone, since the quota is not
    // charged on it.
    TaxInvoice isp = issued({{400000, 21}});
    isp.invoice.isp = QStringLiteral("S");
    isp.invoice.totalFact = isp.invoice.base;
    const QList<QByteArray> one = records340(declarant(), isp, 1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(at(one[0], 99, 100), QStringLiteral("EI"));
    // It gives one record with key I, rate 00000, base 4,000.00, zero quota and total 4,000.00.
    EXPECT_EQ(at(one[0], 117, 163), QStringLiteral("00000 0000000400000 0000000000000 0000000400000"));

    // A substitution with key R1 and correction type S replaces invoice A/100, which had 2,000.00
    // plus 420.00, by 1,800.00 plus 378.00.
    TaxInvoice sale = issued({{180000, 21}});
    sale.invoice.claveFactura = QStringLiteral("R1");
    sale.invoice.tipoFacRectif = QStringLiteral("S");
    sale.invoice.numFacRectif = QStringLiteral("A/100");
    sale.invoice.fechaFacRectif = QDate(2010, 2, 1);
    sale.invoice.baseFacRectif = Amount::fromCents(200000);
    sale.invoice.ivaFacRectif = Amount::fromCents(42000);
    const QList<QByteArray> two = records340(declarant(), sale, 5);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(at(two[0], 99, 100), QStringLiteral("ED"));
    // The first record carries the new line: 1,800.00 + 378.00 = 2,178.00 at 21.00.
    EXPECT_EQ(at(two[0], 117, 163), QStringLiteral("02100 0000000180000 0000000037800 0000000217800"));
    EXPECT_EQ(at(two[1], 99, 100), QStringLiteral("ED"));
    // The second record takes back the replaced invoice with N signs: 2,000.00 + 420.00 =
    // 2,420.00. It is numbered 6, following 5, and it names A/100 at 326-365.
    EXPECT_EQ(at(two[1], 117, 163), QStringLiteral("02100N0000000200000N0000000042000N0000000242000"));
    EXPECT_EQ(at(two[1], 218, 235), QStringLiteral("6").leftJustified(18));
    EXPECT_EQ(at(two[1], 244, 245), QStringLiteral("02"));
    EXPECT_EQ(at(two[1], 326, 365), QStringLiteral("A/100").leftJustified(40));
}

TEST(Modelo340, ReceivedCashBasisForeignAndSameDates)
{
    // A received cash-basis invoice whose issue date equals its booking date, from a party
    // identified by type 4 with a German number.
    TaxInvoice t = issued({{20000, 21}});
    t.invoice.tipo = QStringLiteral("S");
    t.invoice.libro = QStringLiteral("R");
    t.invoice.fecha = t.invoice.fAsiento;
    t.invoice.criterioCaja = QStringLiteral("S");
    t.tipoNif = 4;
    t.nif = QStringLiteral("DE123456789");
    t.pais = QStringLiteral("DE");
    t.payment.fechaPago = QDate(2010, 6, 7);
    t.payment.importe = Amount::fromCents(12100);
    t.payment.medioPago = QStringLiteral("T");
    t.payment.cuenta = QStringLiteral("es12 3456 7890 1234 5678 9012 3456 7890 extra");
    const QByteArray r = record340Type2(declarant(), t, 0, 1);
    EXPECT_EQ(at(r, 18, 26), QString(9, u' '));
    // The Spanish NIF slot is blank. Positions 76-98 hold DE, then 4, then the number, and the key
    // is Z for cash basis.
    EXPECT_EQ(at(r, 76, 100), QStringLiteral("DE4DE123456789").leftJustified(23) + QStringLiteral("RZ"));
    // Positions 109-116 are zeros because the booking date equals the issue date.
    EXPECT_EQ(at(r, 109, 116), QStringLiteral("00000000"));
    // Positions 236-255 are 17 zeros followed by 101.
    EXPECT_EQ(at(r, 236, 255), QString(17, u'0') + QStringLiteral("101"));
    EXPECT_EQ(at(r, 336, 349), QStringLiteral(" 0000000000000"));
    // Positions 350-404 hold the payment date, the amount (121.00 in 13 digits), the payment means
    // and the account. The account is cut to 33 characters and uppercased, with its spaces kept.
    EXPECT_EQ(at(r, 350, 404), QStringLiteral("201006070000000012100T") + t.payment.cuenta.left(33).toUpper());
    EXPECT_EQ(at(r, 405, 500), QString(96, u' '));

    // Without a payment date, the payment block is written as zeros, the same as for invoices with
    // no payment.
    t.payment.fechaPago = {};  // no payment row: the zeros of other invoices
    EXPECT_EQ(at(record340Type2(declarant(), t, 0, 1), 350, 370), QString(21, u'0'));
}

// A field that does not fit stops the record with its name, and the
// invoice's; the year is the declarant's, named alone.
TEST(Modelo340, AFieldThatDoesNotFitIsNamedWithItsInvoice)
{
    // Returns the field name carried by TaxFieldError, or an empty string when the record builds
    // without error.
    const auto failure = [](const Declarant340& d, const TaxInvoice& t) {
        try {
            record340Type2(d, t, 0, 1);
        } catch (const TaxFieldError& e) {
            return e.field();
        }
        return QString();
    };
    TaxInvoice cash = issued({{10000, 21}});
    cash.invoice.tipo = QStringLiteral("S");
    cash.invoice.libro = QStringLiteral("R");
    cash.invoice.criterioCaja = QStringLiteral("S");
    cash.payment.fechaPago = QDate(2010, 6, 7);
    // 100000000000000 cents has 15 digits, more than the 13 digits the amount fields hold.
    cash.payment.importe = Amount::fromCents(Q_INT64_C(100000000000000));
    TaxInvoice foreign = issued({{10000, 21}});
    // An identity type of 12 needs two digits where the record has room for one.
    foreign.tipoNif = 12;
    struct Case {
        const char* name;
        Declarant340 declarant;
        TaxInvoice invoice;
        QString field;
    } cases[] = {
        {"base", declarant(), issued({{Q_INT64_C(100000000000000), 21}}), QStringLiteral("Factura A/123: base imponible")},
        {"payment", declarant(), cash, QStringLiteral("Factura A/123: importe del cobro o pago")},
        {"identity type", declarant(), foreign, QStringLiteral("Factura A/123: tipo de NIF")},
        {"year", declarant(12010), issued({{10000, 21}}), QStringLiteral("Ejercicio")},
        {"fits", declarant(), issued({{10000, 21}}), QString()},
    };
    // The invoice fields are named with the invoice prefix "Factura A/123: ". The five-digit year
    // 12010 is named "Ejercicio" on its own.
    for (const Case& c : cases)
        EXPECT_EQ(failure(c.declarant, c.invoice), c.field) << c.name;
}

TEST(Modelo340, IntraEuTailIsCutAtTheRecordEnd)
{
    // An intra-EU delivery with operation type A, state FR, a term of 30, a description, and 200
    // characters of other-invoice text.
    TaxInvoice t = issued({{10000, 0}});
    t.invoice.intracomun = QStringLiteral("S");
    t.invoice.tipoOper = QStringLiteral("A");
    t.invoice.estado = QStringLiteral("FR");
    t.invoice.plazoOper = 30;
    t.invoice.descri = QStringLiteral("Maquinaria");
    t.invoice.otrasFras = QString(200, u'x');
    const QByteArray r = record340Type2(declarant(), t, 0, 1);
    ASSERT_EQ(r.size(), 500);
    EXPECT_EQ(at(r, 99, 99), QStringLiteral("U"));
    // Positions 236-252 hold A, then D, then FR, then the term 030 and the description uppercased.
    EXPECT_EQ(at(r, 236, 252), QStringLiteral("ADFR030MAQUINARIA"));
    // The other-invoice text is uppercased and cut at position 500, so only 149 of its 200
    // characters are written and the record keeps its length.
    EXPECT_EQ(at(r, 352, 500), QString(149, u'X'));
}

// Uses the fixture's db(), folder and company, and adds helpers that insert book rows.
class Export340 : public test::CompanyFixture {
protected:
    // Inserts a LibroIva row with two rate lines: 100 at 21 gives 21 and 50 at 10 gives 5, for a
    // total of 176. Its issue date and booking date are both the given date, and Registro equals
    // NumDoc. IGIC is S only when the book letter is F. caja fills CriterioCaja.
    void invoice(const char* tipo, const char* libro, const char* numDoc, const QDate& asiento, const char* caja = "")
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,CriterioCaja,IGIC,"
                           "Base1,TipoIva1,Iva1,Base2,TipoIva2,Iva2,Base,IVA,TotalFact) "
                           "VALUES(?,?,?,?,?,?,?,?,100,21,21,50,10,5,150,26,176)"),
            {Value(QString::fromLatin1(tipo)), Value(asiento), Value(QString::fromLatin1(numDoc)),
             Value(QString::fromLatin1(numDoc)), Value(QString::fromLatin1(libro)), Value(asiento),
             Value(QString::fromLatin1(caja)), Value(QString::fromLatin1(*libro == 'F' ? "S" : ""))});
    }
    // Inserts a payment of 88 by means C with account 'Caja'. Its keys are copied from the
    // LibroIva row with that NumDoc, so the invoice must already be inserted.
    void payment(const char* numDoc, int linea, const QDate& when)
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,MedioPago,Cuenta) "
                           "SELECT Tipo,Fecha,NumDoc,Registro,?,?,88,'C','Caja' FROM LibroIva WHERE NumDoc=?"),
            {Value(linea), Value(when), Value(QString::fromLatin1(numDoc))});
    }
    // Progress runner passed to export340 and write340Listing in the tests that do not cancel.
    TestProgressRunner runner;
};

TEST_F(Export340, RecordsNumbersAndOutcomes)
{
    const Declarant340 d = declarant(2024);
    const QString path = folder.file(QStringLiteral("out/B12345678_2024_2T.340"));
    // A period with no rows gives Empty with its message and creates no file.
    EXPECT_EQ(export340(db(), path, d, {false, 2}, runner).status, ExportOutcome::Empty);
    EXPECT_EQ(export340(db(), path, d, {false, 2}, runner).message, QStringLiteral("¡No hay registros en este periodo!"));
    EXPECT_FALSE(QFile::exists(path));

    // Inserts E1 and F1 with two lines each, and R1, which is on cash basis and was booked in
    // January but has two payments in the period. R2 is outside the period.
    invoice("R", "E", "E1", QDate(2024, 4, 2));
    invoice("R", "F", "F1", QDate(2024, 4, 3));  // continues the numbers of "E"
    invoice("S", "R", "R1", QDate(2024, 1, 3), "S");
    payment("R1", 1, QDate(2024, 5, 1));
    payment("R1", 2, QDate(2024, 6, 1));
    invoice("S", "R", "R2", QDate(2024, 7, 3));  // out of the period
    const ExportOutcome out = export340(db(), path, d, {false, 2}, runner);
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    const QByteArray file = test::readBytes(path);
    // The file is a whole number of 500-byte records with no line breaks between them.
    ASSERT_EQ(file.size() % 500, 0);
    EXPECT_FALSE(file.contains('\r') || file.contains('\n'));
    // Counting 8 records without the type 1 header breaks down as E1 2 + F1 2 + R1's 2 lines × 2
    // payments 4.
    const int records = int(file.size() / 500) - 1;
    EXPECT_EQ(records, 8);
    EXPECT_EQ(at(file, 138, 146).toInt(), records);
    QStringList numbers;
    // Each record's book letter is joined with its number. F continues E's count (3, 4), while R
    // restarts at 1.
    for (int i = 1; i <= records; ++i)
        numbers << at(file.mid(500 * i, 500), 99, 99) + at(file.mid(500 * i, 500), 218, 235).trimmed();
    EXPECT_EQ(numbers.join(u','), QStringLiteral("E1,E2,F3,F4,R1,R2,R3,R4"));
    // R1's records come by payment: records 5 and 6 carry the May payment, and records 7 and 8 the
    // June one.
    EXPECT_EQ(at(file.mid(500 * 5), 350, 357), QStringLiteral("20240501"));
    EXPECT_EQ(at(file.mid(500 * 7), 350, 357), QStringLiteral("20240601"));
    // 4 invoice rows of 150 + 26: the total counts every payment row.
    EXPECT_EQ(at(file, 147, 200), QStringLiteral(" 00000000000060000 00000000000010400 00000000000070400"));

    // Cancelled at any check, or a folder that cannot be made: the file
    // written before stays.
    for (int i = 0; i < 120; ++i)
        invoice("R", "E", QStringLiteral("X%1").arg(i).toLatin1().constData(), QDate(2024, 5, 1));
    // The export is cancelled at the first and then at the second progress check. Each run reports
    // Cancelled and leaves the earlier file byte for byte.
    for (int check = 1; check <= 2; ++check) {
        TestProgressRunner cancelling;
        cancelling.cancelAtCheck = check;
        cancelling.run({}, {}, [&](Progress& p) { EXPECT_EQ(export340(db(), path, d, {false, 2}, p).status, ExportOutcome::Cancelled); });
        EXPECT_EQ(test::readBytes(path), file) << check;
    }
    // A regular file named "blocked" means no folder can be made at that path, so the export fails
    // and writes nothing there.
    ASSERT_TRUE(test::writeBytes(folder.file(QStringLiteral("blocked")), "x"));
    EXPECT_EQ(export340(db(), folder.file(QStringLiteral("blocked/a.340")), d, {false, 2}, runner).status, ExportOutcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("blocked/a.340"))));
}

// A received intra-EU invoice, stored in the intra-EU book, is written in
// the received book and goes on with its numbers.
TEST_F(Export340, IntraEuAcquisitionsNumberWithTheReceivedBook)
{
    // R1 is received in book R, U1 is received but stored in book U, and D1 is issued in book U.
    // The update marks both U rows as intra-EU.
    invoice("S", "R", "R1", QDate(2024, 4, 2));
    invoice("S", "U", "U1", QDate(2024, 4, 3));
    invoice("R", "U", "D1", QDate(2024, 4, 4));
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET Intracomun='S' WHERE Libro='U'"));
    const QString path = folder.file(QStringLiteral("u.340"));
    ASSERT_TRUE(export340(db(), path, declarant(2024), {false, 2}, runner).written());
    const QByteArray file = test::readBytes(path);
    QStringList records;
    for (int i = 1; i < file.size() / 500; ++i)
        records << at(file.mid(500 * i, 500), 99, 100) + at(file.mid(500 * i, 500), 218, 235).trimmed();
    // U1 is written as book R with key P and continues R1's numbers (3, 4). D1 stays in book U,
    // numbered from 1, with key C for its two rates.
    EXPECT_EQ(records.join(u','), QStringLiteral("RC1,RC2,RP3,RP4,UC1,UC2"));
}

TEST_F(Export340, CheckListingGroupsByBookAndNumbersAgainInEach)
{
    invoice("R", "E", "E1", QDate(2024, 4, 2));
    invoice("S", "R", "R1", QDate(2024, 1, 3), "S");
    payment("R1", 1, QDate(2024, 5, 1));
    payment("R1", 2, QDate(2024, 6, 1));
    RecordingListingSink sink;
    // The check listing covers April to June and groups rows by book: issued first, then received.
    ASSERT_TRUE(write340Listing(db(), sink, declarant(2024), QDate(2024, 4, 1), QDate(2024, 6, 30), runner));
    EXPECT_EQ(sink.groups(), (QList<QStringList>{{QStringLiteral("Libro de facturas expedidas")},
                                                 {QStringLiteral("Libro de facturas recibidas")}}));
    QStringList numbers;
    // Column 0 is the row number and column 11 the total.
    for (const ValueList& row : sink.rows())
        numbers << row[0].toText() + u':' + row[11].toText();
    // Two rows per invoice row, its total on the second; R1 once per payment.
    EXPECT_EQ(numbers.join(u','), QStringLiteral("1:,2:176,1:,2:176,3:,4:176"));
    // Three totals: "Subtotal" first and "Total" last. The grand total counts three invoice rows
    // (E1 once, R1 once per payment): bases 3 × 150 = 450 and totals 3 × 176 = 528.
    const auto totals = sink.totals();
    ASSERT_EQ(totals.size(), 3);
    EXPECT_EQ(totals[0].texts, QStringList{QStringLiteral("Subtotal")});
    EXPECT_EQ(totals[2].texts, QStringList{QStringLiteral("Total")});
    EXPECT_EQ(totals[2].values[6].toNumber(), 450.0);
    EXPECT_EQ(totals[2].values[11].toNumber(), 528.0);
}

// The quarters of a fiscal year from July: each file holds the operations
// of its period, under its period's year.
TEST_F(Export340, QuartersOfAYearFromJuly)
{
    // The fiscal year runs from 1 July to 31 December 2024, and the invoices fall in quarters 3
    // and 4.
    company->setFirstDay(QDate(2024, 7, 1));
    company->setLastDay(QDate(2024, 12, 31));
    invoice("R", "E", "E1", QDate(2024, 8, 2));
    invoice("R", "E", "E2", QDate(2024, 11, 3));
    invoice("R", "E", "E3", QDate(2024, 12, 31));
    const struct {
        CalendarPeriod340 period;
        QString numbers;
    } cases[] = {{{2024, {false, 3}}, QStringLiteral("E1")}, {{2024, {false, 4}}, QStringLiteral("E2,E3")}};
    // Each quarter is written to the same path, so the file is removed first to make each read
    // belong to its own export.
    for (const auto& c : cases) {
        Declarant340 d = declarant(c.period.year);
        const QString path = folder.file(QStringLiteral("y.340"));
        QFile::remove(path);
        const ExportOutcome out = export340(db(), path, d, c.period.periodo, runner);
        ASSERT_TRUE(out.written()) << c.numbers.toStdString();
        const QByteArray file = test::readBytes(path);
        EXPECT_EQ(at(file, 5, 8), QString::number(c.period.year));
        // The declaration number ends the year with the last month of the quarter: 3 × 3 = 09 or 3
        // × 4 = 12, then 0001.
        EXPECT_EQ(at(file, 108, 120), QStringLiteral("340%1%2").arg(c.period.year).arg(3 * c.period.periodo.numero, 2, 10, QChar(u'0')) + QStringLiteral("0001"));
        QStringList numbers;
        for (qsizetype i = 500; i < file.size(); i += 500) {
            EXPECT_EQ(at(file.mid(i), 5, 8), QString::number(c.period.year));
            numbers << at(file.mid(i), 178, 217).trimmed();
        }
        numbers.removeDuplicates();  // a record per rate line
        EXPECT_EQ(numbers.join(u','), c.numbers);
    }
}

// A party identified by a document other than a Spanish NIF needs its
// country: without it the invoice is named in the check listing and left
// out of the file.
TEST_F(Export340, APassportWithoutCountryIsLeftOut)
{
    // A subaccount identified by a passport-type document (type 3) with an empty country.
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF,TipoNIF,Pais) "
                                "VALUES('4300000001','Viajero','D','P01234567',3,'')"));
    invoice("R", "E", "E1", QDate(2024, 4, 2));
    invoice("R", "E", "E2", QDate(2024, 4, 3));
    // Only E2 is linked to that party, so E1 stays complete.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET CliProv='4300000001' WHERE NumDoc='E2'"));
    const QString path = folder.file(QStringLiteral("p.340"));
    const ExportOutcome out = export340(db(), path, declarant(2024), {false, 2}, runner);
    ASSERT_TRUE(out.written());
    // The outcome is still written, and its message counts the invoices left out.
    EXPECT_EQ(out.message, QStringLiteral("1 facturas se han dejado fuera del fichero por faltarles datos; el listado de "
                                          "comprobación dice cuáles."));
    const QByteArray file = test::readBytes(path);
    // The file holds only the header and E1's two lines, and the header counts 2 records.
    ASSERT_EQ(file.size(), 3 * 500);  // E1's two rate lines
    EXPECT_EQ(at(file, 138, 146), QStringLiteral("000000002"));
    EXPECT_FALSE(file.contains("E2"));

    RecordingListingSink sink;
    ASSERT_TRUE(write340Listing(db(), sink, declarant(2024), QDate(2024, 4, 1), QDate(2024, 6, 30), runner));
    // The check listing's left-out page names E2 and the reason it was left out.
    EXPECT_EQ(test::leftOutPage(sink, kTituloFaltan),
              (QStringList{QStringLiteral("Facturas que se dejarán fuera del fichero"),
                           QStringLiteral("E2|Falta el país del cliente, identificado con un documento distinto del NIF.")}));

    // Only that invoice in the period: nothing to write.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET CliProv='4300000001'"));
    // With every invoice now pointing at that party, none qualifies: the outcome is Empty and no
    // file is made.
    EXPECT_EQ(export340(db(), folder.file(QStringLiteral("q.340")), declarant(2024), {false, 2}, runner).status,
              ExportOutcome::Empty);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("q.340"))));
}

TEST_F(Export340, WithoutADeclarantNameTheFileIsRefused)
{
    invoice("R", "E", "E1", QDate(2024, 4, 2));
    Declarant340 d = declarant(2024);
    d.razonSocial.clear();
    // A title made only of a blank counts as missing, just like the cleared razonSocial.
    d.titulo = QStringLiteral(" ");
    const QString path = folder.file(QStringLiteral("n.340"));
    const ExportOutcome out = export340(db(), path, d, {false, 2}, runner);
    // The export fails with the message naming the missing company data and writes no file.
    EXPECT_EQ(out.status, ExportOutcome::Failed);
    EXPECT_EQ(out.message, QStringLiteral("Falta la razón social de la empresa."));
    EXPECT_FALSE(QFile::exists(path));
    RecordingListingSink sink;
    // The listing is still produced. Its left-out page carries the company message with an empty
    // invoice column.
    ASSERT_TRUE(write340Listing(db(), sink, d, QDate(2024, 4, 1), QDate(2024, 6, 30), runner));
    EXPECT_EQ(test::leftOutPage(sink, kTituloFaltan),
              (QStringList{QStringLiteral("Sin estos datos de la empresa no se puede generar el fichero"),
                           QStringLiteral("|Falta la razón social de la empresa.")}));
}

// How a period's rows are read: for the return's order, the invoices
// entered in it come in the book's own index order, so the period is never
// sorted (its memory does not grow with it); the unordered rows of the 303
// come through the entry-date index; and the payments of invoices entered
// outside the period are found among the payments, not by looking up the
// payments of every invoice of the book; what an invoice paid before each
// payment (the 303's) is found among its own payments.
TEST_F(Export340, HowAPeriodIsRead)
{
    // These are regular expressions, so parentheses and question marks are escaped. \w+ accepts
    // any index name.
    const QString subaccount = QStringLiteral("SEARCH Subcuentas USING INDEX \\w+ \\(Codigo=\\?\\) LEFT-JOIN");
    const QString payments = QStringLiteral("SEARCH PagosIva USING INDEX \\w+ \\(Tipo=\\? AND Fecha=\\? AND NumDoc=\\? AND "
                                            "Registro=\\?\\) LEFT-JOIN");
    const QString paymentsOutside = QStringLiteral("SCAN PagosIva");
    const QString theirInvoice =
        QStringLiteral("SEARCH LibroIva USING INDEX \\w+ \\(Tipo=\\? AND Fecha=\\? AND NumDoc=\\?( AND Registro=\\?)?\\)");
    // What the invoice paid before each payment: looked up among its own payments.
    const QString paidBefore = QStringLiteral("CORRELATED SCALAR SUBQUERY \\d+");
    const QString itsPayments =
        QStringLiteral("SEARCH P USING INDEX \\w+ \\(Tipo=\\? AND Fecha=\\? AND NumDoc=\\? AND Registro=\\?\\)");
    // The expected lines of the plan, in order, for the ordered read and for the unordered read
    // used by the 303.
    const struct {
        bool ordered;
        QStringList plan;  // one pattern per line of EXPLAIN QUERY PLAN, in order
    } cases[] = {
        {true,
         {QStringLiteral("MERGE \\(UNION ALL\\)"), QStringLiteral("LEFT"), QStringLiteral("SCAN LibroIva USING INDEX LibroIva_Libro"),
          subaccount, payments, QStringLiteral("USE TEMP B-TREE FOR LAST TERM OF ORDER BY"), QStringLiteral("RIGHT"),
          paymentsOutside, theirInvoice, subaccount, QStringLiteral("USE TEMP B-TREE FOR ORDER BY")}},
        {false,
         {QStringLiteral("COMPOUND QUERY"), QStringLiteral("LEFT-MOST SUBQUERY"),
          QStringLiteral("SEARCH LibroIva USING INDEX LibroIva_Asiento \\(FAsiento>\\? AND FAsiento<\\?\\)"), subaccount, payments,
          paidBefore, itsPayments, QStringLiteral("UNION ALL"), paymentsOutside, theirInvoice, subaccount, paidBefore, itsPayments}},
    };
    for (const auto& c : cases) {
        QStringList plan;
        // The second flag passed to periodRowsSql is always the opposite of the first. Column 3 of
        // an EXPLAIN QUERY PLAN row is its detail text.
        for (const Row& row : db().QueryArray(QStringLiteral("EXPLAIN QUERY PLAN ") + periodRowsSql(c.ordered, !c.ordered),
                                              periodRowsParams(QDate(2024, 4, 1), QDate(2024, 6, 30))))
            plan << row.value(3).toText();
        const std::string lines = plan.join(QStringLiteral(" | ")).toStdString();
        // The line count must match first. Each line is then anchored at both ends, so a pattern
        // must describe the whole line.
        ASSERT_EQ(plan.size(), c.plan.size()) << lines;
        for (qsizetype i = 0; i < plan.size(); ++i)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + c.plan[i] + QStringLiteral("$")).match(plan[i]).hasMatch())
                << i << ": " << lines;
    }
}

TEST_F(Export340, GeneratedQuarterReadsBackToItsTotals)
{
    // Generates a year of 4000 lines so the quarter holds many rows.
    YearOptions options;
    options.lines = 4000;
    options.bulkFrom = 0;
    generateYear(*company, options);
    // Every seventh subaccount by rowid becomes a French party of identity type 2, with a number
    // made of FR and its rowid.
    db().Execute(QStringLiteral("UPDATE Subcuentas SET NIF='FR' || rowid, TipoNIF=2, Pais='FR' WHERE rowid % 7 = 0"));
    const QString path = folder.file(QStringLiteral("q.340"));
    ASSERT_TRUE(export340(db(), path, declarant(2024), {false, 2}, runner).written());
    QProcess reader;
    // Runs the reader script from the test data on the written file and waits up to 60 seconds. A
    // non-zero exit code prints both of its outputs.
    reader.start(QStringLiteral("python3"), {QStringLiteral(TAX_TEST_DATA "/../read340.py"), path});
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardOutput().toStdString() << reader.readAllStandardError().toStdString();
    EXPECT_TRUE(reader.readAllStandardOutput().contains("records"));
}

}  // namespace
}  // namespace lodrix
