/*
 * Tests the bills portfolio (Cartera) against a fixture database: list filters and ordering,
 * search, duplicate keys, posting bills to the journal, paying or collecting them, removing the
 * paid mark, deletion with its audit trail, the proposed payment date, and the printed listing
 * with its totals and cancellation. CarteraTest either writes Cartera rows straight into the table
 * or posts them the way the form does. It then reads the journal back as formatted lines or
 * account balances. Every test ends with a soundness check of the books in TearDown.
 * CarteraListingTest runs writeCarteraListing into a recording sink and inspects the rows, columns
 * and totals it received.
 */
#include "bookguard.h"
#include "journalfixture.h"

#include "core/transactionguard.h"
#include "journal/cartera.h"
#include "journal/carteralisting.h"
#include "journal/carterapago.h"
#include "journal/carteraposting.h"
#include "listing/recordinglistingsink.h"
#include "platform/error.h"
#include "platform/progress.h"
#include "platform/sqldataset.h"

using namespace lodrix;
using namespace lodrix::test;

namespace {

// Because TearDown checks the books after every test, each test must leave Diario consistent, even
// when it edits rows by hand.
class CarteraTest : public JournalFixture {
protected:
    // A stored bill; returns its row id.
    qint64 addBill(const char* tipo, const char* numDoc, qint64 cents, const QDate& vto = {}, const char* pagado = "",
                   const char* sujeto = "4300000001", const char* tipoEfecto = "R")
    {
        // The row always gets Fecha day(3,1), NEfecto '1', bank 5720000000 and Concepto "Efecto "
        // plus the document number. An invalid vto is stored as NULL Vto, and an empty pagado is
        // stored as NULL Pagado, not as an empty string; the pending-list tests depend on that.
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,Vto,TipoEfecto,Sujeto,Banco,Concepto,"
                           "Importe,Estado,Pagado) VALUES(?,?,?,'1',?,?,?,'5720000000',?,?,'',?)"),
            {Value(QString::fromUtf8(tipo)), Value(day(3, 1)), Value(QString::fromUtf8(numDoc)),
             vto.isValid() ? Value(vto) : Value(), Value(QString::fromUtf8(tipoEfecto)),
             Value(QString::fromUtf8(sujeto)), Value(QStringLiteral("Efecto ") + QString::fromUtf8(numDoc)),
             eur(cents).toValue(), *pagado ? Value(QString::fromUtf8(pagado)) : Value()});
        // The rowid is the handle later passed to loadBill, pay and the delete and mark helpers.
        return db().LastInsertRowId();
    }

    // A bill posted as its form does: the journal lines, then the row with its link.
    qint64 postNewBill(const char* tipo, const char* numDoc, qint64 cents, const QDate& date,
                       const QString& asiento = QStringLiteral("??????"), const char* sujeto = "4300000001")
    {
        // The row is stored first without links, so SaveDiario reads a real stored bill.
        const qint64 rowId = addBill(tipo, numDoc, cents, {}, "", sujeto);
        TransactionGuard transaction(db());
        books::Bill bill = loadBill(db(), rowId);
        // SaveDiario fills bill.fAsiento, asiento and apunte. The UPDATE copies them into the row
        // inside the same transaction, so the journal lines and the row's link are committed
        // together.
        SaveDiario(*company, bill, date, asiento);
        test::writeFixtureRows(db(), QStringLiteral("UPDATE Cartera SET FAsiento=?,Asiento=?,Apunte=? WHERE rowid=?"),
                               {Value(bill.fAsiento), Value(bill.asiento), Value(bill.apunte), Value(rowId)});
        transaction.commit();
        return rowId;
    }

    // "Apunte Cuenta DH amount Enlace" for each line of the entry.
    QStringList entryLines(const QDate& date, const QString& asiento)
    {
        QStringList lines;
        // Ordering by Apunte makes the list comparable in sequence. For example, a posted
        // receivable of 50000 cents yields "000002 4300000001 H 500.00 [ C C] F-500". Enlace is
        // bracketed so that an empty or blank-padded link stays visible.
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Apunte,Cuenta,DH,Debe+Haber,Enlace,NumDoc FROM Diario "
                                                           "WHERE Fecha=? AND Asiento=? ORDER BY Apunte"),
                                            {Value(date), Value(asiento)}))
            lines << QStringList{r.value(0).toText(), r.value(1).toText(), r.value(2).toText(),
                                 Amount::fromValue(r.value(3)).toFixed(), QLatin1Char('[') + r.value(4).toText() + u']',
                                 r.value(5).toText()}
                         .join(u' ');
        return lines;
    }

    Amount balance(const char* cuenta)
    {
        // The sum covers every date, so zero means the account is settled across all entries in
        // the test.
        return Amount::fromValue(db().QueryValue(
            QStringLiteral("SELECT Sum(Debe)-Sum(Haber) FROM Diario WHERE Cuenta=?"), {},
            {Value(QString::fromUtf8(cuenta))}));
    }

    QStringList listed(const QString& where)
    {
        QStringList docs;
        // The production statement and order are used. Column 3 is read as the document number the
        // expectations compare against.
        for (const Row& r : db().QueryArray(carteraStatement(where, carteraOrder(QStringLiteral("Vto")))))
            docs << r.value(3).toText();
        return docs;
    }

    void TearDown() override
    {
        // The check runs before the base teardown, while the fixture's database is still in place.
        expectSoundBooks();
        JournalFixture::TearDown();
    }
};

// An empty kind lists nothing. In pending mode, NULL and 'N' Pagado both count as unpaid and only
// 'S' is excluded.
TEST_F(CarteraTest, ListShowsNothingBeforeAKindAndPendingIncludesBillsWithoutPaidValue)
{
    addBill("C", "PAGADA", 1000, day(4, 1), "S");
    addBill("C", "SINVALOR", 1000, day(4, 2));
    addBill("C", "NO", 1000, day(4, 3), "N");
    addBill("P", "PROV", 1000, day(4, 4));
    EXPECT_TRUE(listed(carteraWhere({}, true)).isEmpty());
    // Order is by Vto: SINVALOR is due on 4/2 and NO on 4/3.
    EXPECT_EQ(listed(carteraWhere(QStringLiteral("C"), true)), (QStringList{"SINVALOR", "NO"}));
    EXPECT_EQ(listed(carteraWhere(QStringLiteral("C"), false)), (QStringList{"PAGADA", "SINVALOR", "NO"}));
    EXPECT_EQ(listed(carteraWhere(QStringLiteral("P"), true)), QStringList{"PROV"});
}

TEST_F(CarteraTest, SortingByAColumnAddsTheDocumentNumber)
{
    // NumDoc is added as a tiebreaker unless it is already the sort column.
    EXPECT_EQ(carteraOrder(QStringLiteral("Importe")), QStringLiteral("Importe,NumDoc"));
    EXPECT_EQ(carteraOrder(QStringLiteral("NumDoc")), QStringLiteral("NumDoc"));
    addBill("C", "B", 500, day(4, 1));
    addBill("C", "A", 500, day(4, 2));
    addBill("C", "C", 100, day(4, 3));
    QStringList docs;
    for (const Row& r : db().QueryArray(
             carteraStatement(carteraWhere(QStringLiteral("C"), true), carteraOrder(QStringLiteral("Importe")))))
        docs << r.value(3).toText();
    // Sorting by amount puts C (100) first. A and B tie at 500, so NumDoc puts A before B.
    EXPECT_EQ(docs, (QStringList{"C", "A", "B"}));
}

TEST_F(CarteraTest, SearchMatchesDatesKindConceptAndSubjectCodeOrTitle)
{
    addBill("C", "A", 100, day(4, 1), "", "4300000001", "R");
    addBill("C", "B", 100, day(5, 1), "", "4000000001", "L");
    // The condition's text is spliced after WHERE, and its params are bound in the same order.
    const auto matches = [this](const CarteraSearchFields& f) {
        const SqlCondition c = carteraSearchCondition(f);
        QStringList docs;
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT NumDoc FROM Cartera WHERE ") + c.text
                                                + QStringLiteral(" ORDER BY NumDoc"),
                                            c.params))
            docs << r.value(0).toText();
        return docs;
    };
    CarteraSearchFields f;
    // A due-from date of 4/15 excludes A, which is due 4/1.
    f.desdeVto = day(4, 15);
    EXPECT_EQ(matches(f), QStringList{"B"});
    f = {};
    f.hastaVto = day(4, 15);
    f.tipoEfecto = u'R';
    EXPECT_EQ(matches(f), QStringList{"A"});
    f = {};
    // A lower-case query still finds the subject titled "Cliente Peña", so matching ignores case.
    f.sujeto = QStringLiteral("peña");  // the title, upper-cased
    EXPECT_EQ(matches(f), QStringList{"A"});
    f.sujeto = QStringLiteral("4000");  // the code
    EXPECT_EQ(matches(f), QStringList{"B"});
    f = {};
    f.concepto = QStringLiteral("efecto b");
    EXPECT_EQ(matches(f), QStringList{"B"});
    // A literal '%' must not act as a LIKE wildcard, so nothing matches.
    f.concepto = QStringLiteral("%");  // no wildcard
    EXPECT_TRUE(matches(f).isEmpty());
}

// The key is kind, date, document and bill number. Passing the row's own id excludes it, so an
// edit isn't reported as a duplicate of itself.
TEST_F(CarteraTest, DuplicateBillIsTheSameKindDateDocumentAndNumber)
{
    const qint64 rowId = addBill("C", "F-1", 100);
    EXPECT_TRUE(billExists(db(), QStringLiteral("C"), day(3, 1), QStringLiteral("F-1"), QStringLiteral("1")));
    EXPECT_FALSE(billExists(db(), QStringLiteral("C"), day(3, 1), QStringLiteral("F-1"), QStringLiteral("1"), rowId));
    EXPECT_FALSE(billExists(db(), QStringLiteral("P"), day(3, 1), QStringLiteral("F-1"), QStringLiteral("1")));
    EXPECT_FALSE(billExists(db(), QStringLiteral("C"), day(3, 1), QStringLiteral("F-1"), QStringLiteral("2")));
}

TEST_F(CarteraTest, ReceivablePostedOnAnEmptyDateMakesEntryOneAndLinksItsFirstLine)
{
    // 50000 cents is 500.00. On an empty date, the requested entry number becomes 000001 and its
    // lines are numbered in steps of two.
    const qint64 rowId = postNewBill("C", "F-500", 50000, day(6, 10));
    EXPECT_EQ(entryLines(day(6, 10), QStringLiteral("000001")),
              (QStringList{"000002 4300000001 H 500.00 [ C C] F-500", "000004 4310000000 D 500.00 [] "}));
    const books::Bill bill = loadBill(db(), rowId);
    EXPECT_EQ(bill.fAsiento, day(6, 10));
    EXPECT_EQ(bill.asiento, QStringLiteral("000001"));
    // The bill links to its first journal line, 000002.
    EXPECT_EQ(bill.apunte, QStringLiteral("000002"));
}

TEST_F(CarteraTest, PayableSidesFollowTheSignOfTheAmount)
{
    struct Case {
        qint64 cents;
        const char* subjectSide;
    };
    // Each sign uses its own date, so both cases get entry 000001 and stay apart.
    for (const Case& c : {Case{30000, "D"}, Case{-30000, "H"}}) {
        const QDate date = c.cents > 0 ? day(6, 11) : day(6, 12);
        postNewBill("P", c.cents > 0 ? "PP" : "PN", c.cents, date);
        // The bills account 4010000000 always takes the side opposite the subject.
        const QString other = QString::fromLatin1(*c.subjectSide == 'D' ? "H" : "D");
        EXPECT_EQ(entryLines(date, QStringLiteral("000001")),
                  (QStringList{QStringLiteral("000002 4300000001 ") + QString::fromLatin1(c.subjectSide)
                                   + QStringLiteral(" 300.00 [ C P] ") + (c.cents > 0 ? "PP" : "PN"),
                               QStringLiteral("000004 4010000000 ") + other + QStringLiteral(" 300.00 [] ")}))
            << c.cents;
    }
}

TEST_F(CarteraTest, PostingIntoAnExistingEntryAppendsAfterItsLastLine)
{
    const QString asiento = saveSimpleEntry(day(6, 13), 1000);
    postNewBill("C", "F-2", 2000, day(6, 13), asiento);
    // saveSimpleEntry wrote 000002 and 000004, and the bill's two lines follow as 000006 and
    // 000008.
    EXPECT_EQ(storedNumbers(day(6, 13), asiento), (QStringList{"000002", "000004", "000006", "000008"}));
    // A number asked for gets the day's next one.
    postNewBill("C", "F-3", 2000, day(6, 13), QStringLiteral("000000"));
    // Entry 000001 already exists on that day, so asking for 000000 produces 000002.
    EXPECT_EQ(storedNumbers(day(6, 13), QStringLiteral("000002")), (QStringList{"000002", "000004"}));
}

TEST_F(CarteraTest, PostingIsRefusedOutsideTheYearOrWithoutBillsAccount)
{
    const qint64 rowId = addBill("C", "F-9", 100);
    books::Bill bill = loadBill(db(), rowId);
    // A date outside the fiscal year throws before anything is written.
    EXPECT_THROW(SaveDiario(*company, bill, QDate(2025, 1, 1), QStringLiteral("??????")), Error);
    // With EfCobrar cleared there is no receivable bills account. Refresh makes the cached config
    // see the change.
    db().Execute(QStringLiteral("UPDATE Config SET EfCobrar=''"));
    company->configTable()->Refresh();
    EXPECT_FALSE(billPostingRefusal(*company, day(3, 1), billsAccount(*company, QStringLiteral("C"))).isEmpty());
    EXPECT_THROW(SaveDiario(*company, bill, day(3, 1), QStringLiteral("??????")), Error);
    // Both refusals leave the journal empty.
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
}

TEST_F(CarteraTest, CollectingPostsTheBankAndMarksTheBillPaidOnce)
{
    const qint64 rowId = addBill("C", "F-250", 25000, day(7, 1));
    PagoEfecto pago{rowId, day(7, 1), QStringLiteral("??????"), QStringLiteral("5720000000")};
    // The bill was never posted, so collection settles against the subject: subject on credit,
    // bank on debit.
    const auto link = pay(*company, pago);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->asiento, QStringLiteral("000001"));
    EXPECT_EQ(entryLines(day(7, 1), QStringLiteral("000001")),
              (QStringList{"000002 4300000001 H 250.00 [] ", "000004 5720000000 D 250.00 [] "}));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Pagado FROM Cartera")), QStringLiteral("S"));
    EXPECT_TRUE(listed(carteraWhere(QStringLiteral("C"), true)).isEmpty());

    // A second payment is refused because Pagado is already 'S'. The journal still holds only the
    // first two lines.
    EXPECT_FALSE(pay(*company, pago));
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("Este efecto ya está cobrado."));
    EXPECT_EQ(count(QStringLiteral("Diario")), 2);
}

TEST_F(CarteraTest, APostedBillIsSettledAgainstTheBillsSubaccountItWentTo)
{
    struct Case {
        const char* tipo;
        const char* subject;
        const char* other;  // the invoice's other side
        const char* bills;
        qint64 cents;
    };
    // The month advances per case so each case's entries fall on fresh dates.
    int month = 3;
    for (const Case& c : {Case{"C", "4300000001", "7000000000", "4310000000", 50000},
                          Case{"P", "4000000001", "6000000000", "4010000000", 30000}}) {
        const bool receivable = QString::fromLatin1(c.tipo) == QLatin1String("C");
        EntryModel m(*company);
        m.Load(day(month, 1), QStringLiteral("??????"));
        // For a receivable the subject is debited against revenue. For a payable, expense is
        // debited and the subject credited.
        addLine(m, receivable ? c.subject : c.other, "D", c.cents);
        addLine(m, receivable ? c.other : c.subject, "H", c.cents);
        ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
        // Posting the bill moves the subject's balance into the bills subaccount.
        const qint64 rowId = postNewBill(c.tipo, "L-1", c.cents, day(month, 2), QStringLiteral("??????"), c.subject);
        EXPECT_EQ(postedBillsSubaccount(*company, loadBill(db(), rowId)), QString::fromLatin1(c.bills));
        ASSERT_TRUE(pay(*company, {rowId, day(month, 3), QStringLiteral("??????"), QStringLiteral("5720000000")}));
        // Paying clears the bills subaccount, not the subject, and both balances end at zero.
        EXPECT_EQ(balance(c.bills), Amount()) << c.tipo;
        EXPECT_EQ(balance(c.subject), Amount()) << c.tipo;
        expectSoundBooks();

        // Paid again after the paid mark went, it still settles the bills subaccount.
        ASSERT_TRUE(quitarMarcaPagado(*company, rowId, books::billVersion(db(), rowId)));
        ASSERT_TRUE(pay(*company, {rowId, day(month, 4), QStringLiteral("??????"), QStringLiteral("5720000000")}));
        EXPECT_EQ(balance(c.subject), Amount()) << c.tipo;
        // The second payment settles the bills subaccount again, leaving it one amount past zero:
        // a credit of the amount for a receivable and a debit for a payable.
        EXPECT_EQ(balance(c.bills), receivable ? -eur(c.cents) : eur(c.cents)) << c.tipo;

        // Deleted, its line loses the mark; a bill of the same key is no longer the posted one.
        ASSERT_TRUE(deleteBillFromPortfolio(*company, rowId, books::billVersion(db(), rowId)));
        // A new row with the same key and a hand-written link to 000001/000002 is not recognised
        // as posted, because deletion removed the line's mark.
        const qint64 again = addBill(c.tipo, "L-1", c.cents, {}, "", c.subject);
        test::writeFixtureRows(
            db(), QStringLiteral("UPDATE Cartera SET FAsiento=?,Asiento='000001',Apunte='000002' WHERE rowid=?"),
            {Value(day(month, 2)), Value(again)});
        EXPECT_EQ(postedBillsSubaccount(*company, loadBill(db(), again)), QString()) << c.tipo;
        // Emptying Cartera lets the next case reuse "L-1" on a clean portfolio.
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Cartera"));
        ++month;
    }
}

TEST_F(CarteraTest, ABillPostedFromAJournalLineIsCollectedAgainstItsBillsSubaccount)
{
    EntryModel m(*company);
    m.Load(day(5, 1), QStringLiteral("??????"));
    addLine(m, "4300000001", "D", 12100);
    addLine(m, "7000000000", "H", 12100);
    // The scripted answer stands in for the bill form. generarAsiento asks for the bill's journal
    // lines to be generated when the entry is saved.
    ScriptedForms forms;
    BillAnswer answer;
    answer.generarAsiento = true;
    answer.record.tipo = QStringLiteral("C");
    answer.record.fecha = day(5, 1);
    answer.record.numDoc = QStringLiteral("F-30");
    answer.record.nEfecto = QStringLiteral("1");
    answer.record.sujeto = QStringLiteral("4300000001");
    answer.record.concepto = QStringLiteral("Letra F-30");
    answer.record.importe = eur(12100);
    forms.bills.enqueue(answer);
    ASSERT_TRUE(m.Cartera(0, forms));
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    const qint64 rowId = db().QueryValue(QStringLiteral("SELECT rowid FROM Cartera")).toInt();
    ASSERT_TRUE(pay(*company, {rowId, day(5, 20), QStringLiteral("??????"), QStringLiteral("5720000000")}));
    // Collection went against 4310000000, so that account, like the subject, nets to zero and the
    // bank holds the debit of 121.00.
    EXPECT_EQ(balance("4310000000"), Amount());
    EXPECT_EQ(balance("4300000001"), Amount());
    EXPECT_EQ(balance("5720000000"), eur(12100));
}

TEST_F(CarteraTest, PayingPayablesAndRefusals)
{
    const qint64 plus = addBill("P", "P+", 25000);
    const qint64 minus = addBill("P", "P-", -25000);
    ASSERT_TRUE(pay(*company, {plus, day(7, 2), QStringLiteral("??????"), QStringLiteral("5720000000")}));
    ASSERT_TRUE(pay(*company, {minus, day(7, 2), QStringLiteral("000001"), QStringLiteral("5720000000")}));
    EXPECT_EQ(entryLines(day(7, 2), QStringLiteral("000001")),
              (QStringList{"000002 4300000001 D 250.00 [] ", "000004 5720000000 H 250.00 [] ",
                           "000006 4300000001 H 250.00 [] ", "000008 5720000000 D 250.00 [] "}));

    const qint64 other = addBill("P", "P3", 100);
    const QString before = contents();
    // The three refusals are a date before the fiscal year, an empty bank account, and bank
    // account 5729999999. All leave the database contents unchanged.
    for (const PagoEfecto& refused : {PagoEfecto{other, QDate(2023, 12, 31), {}, QStringLiteral("5720000000")},
                                      PagoEfecto{other, day(7, 2), {}, QString()},
                                      PagoEfecto{other, day(7, 2), {}, QStringLiteral("5729999999")}})
        EXPECT_FALSE(pay(*company, refused));
    EXPECT_EQ(contents(), before);
}

TEST_F(CarteraTest, AFailedPaymentKeepsNothingAndSaysSo)
{
    const qint64 rowId = addBill("C", "F-F", 100);
    // The temporary trigger aborts any update of Cartera, so the paid mark fails after the journal
    // lines could be written.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE UPDATE ON Cartera BEGIN "
                                "SELECT RAISE(ABORT, 'disco lleno'); END"));
    const QString before = contents();
    EXPECT_FALSE(pay(*company, {rowId, day(7, 3), QStringLiteral("??????"), QStringLiteral("5720000000")}));
    db().Execute(QStringLiteral("DROP TRIGGER temp.injected"));
    // An unchanged database shows the journal lines were discarded along with the failed mark.
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("El cobro o pago del efecto no se ha registrado."));
}

TEST_F(CarteraTest, PaymentDateIsTheDueDateMovedIntoTheYear)
{
    // Due dates are clamped into the year: an earlier date gives 1 January, a later one 31
    // December, and a date inside is kept.
    EXPECT_EQ(proposedPaymentDate(*company, QDate(2023, 11, 5)), day(1, 1));
    EXPECT_EQ(proposedPaymentDate(*company, day(5, 5)), day(5, 5));
    EXPECT_EQ(proposedPaymentDate(*company, QDate(2025, 2, 1)), day(12, 31));
}

TEST_F(CarteraTest, DeletingABillClearsOnlyItsOwnMarkAndAuditsTheFullKey)
{
    const qint64 rowId = postNewBill("P", "F-7", 1000, day(8, 1));
    // The link is replaced by hand to see exactly which characters deletion touches.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Enlace='ICSP' WHERE Apunte='000002'"));
    ASSERT_TRUE(deleteBillFromPortfolio(*company, rowId, books::billVersion(db(), rowId)));
    // Only the characters the payable bill's " C P" link occupies are blanked. 'ICSP' becomes 'I S
    // ' and the other positions survive.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Enlace FROM Diario WHERE Apunte='000002'")), QStringLiteral("I S "));
    EXPECT_EQ(count(QStringLiteral("Cartera")), 0);
    // The audit record holds the full key: kind, date, document and bill number.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM RegistroDatos WHERE Tabla='Cartera' AND Op='Del'")),
              QStringLiteral("P,01/03/2024,F-7,1"));
    EXPECT_EQ(count(QStringLiteral("Log"), QStringLiteral("Info='Borrar cartera P 01/03/2024 F-7'")), 1);

    // A line that now carries a bill of the other kind keeps its mark.
    const qint64 second = postNewBill("C", "F-8", 1000, day(8, 2));
    // Changing the kind after posting makes the line's " C C" mark belong to a kind the deleted
    // bill no longer has.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Cartera SET Tipo='P' WHERE rowid=?"), {Value(second)});
    ASSERT_TRUE(deleteBillFromPortfolio(*company, second, books::billVersion(db(), second)));
    EXPECT_EQ(db().QueryValue(QStringLiteral("SELECT Enlace FROM Diario WHERE Fecha=? AND Apunte='000002'"), {},
                              {Value(day(8, 2))})
                  .toText(),
              QStringLiteral(" C C"));
    // TearDown's soundness check runs after this line.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Enlace=''"));  // no bill left to hang on
}

TEST_F(CarteraTest, RemovingThePaidMarkNeedsTheRightAndIsAudited)
{
    const qint64 rowId = addBill("C", "F-10", 100, {}, "S");
    ASSERT_TRUE(quitarMarcaPagado(*company, rowId, books::billVersion(db(), rowId)));
    // Removing the mark stores NULL, not 'N', and writes one update audit row.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Pagado FROM Cartera")), QString());
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Tabla='Cartera' AND Op='Upd'")), 1);
    // An unknown rowid with no version is refused.
    EXPECT_FALSE(quitarMarcaPagado(*company, rowId + 100, std::nullopt));
}

class CarteraListingTest : public CarteraTest {
protected:
    // The progress runner here never cancels, so the listing always runs to the end.
    CarteraListingTotals list(const CarteraListingOptions& o, RecordingListingSink& sink)
    {
        TestProgressRunner progress;
        return writeCarteraListing(sink, db(), o, progress);
    }
    static QStringList docs(const RecordingListingSink& sink)
    {
        QStringList d;
        // Rows whose column 1 is nil are skipped; the rest hold the document number in that
        // column.
        for (const ValueList& r : sink.rows())
            if (!r.at(1).isNil())
                d << r.at(1).toText();
        return d;
    }
};

TEST_F(CarteraListingTest, WithoutFromDateBillsWithoutDueDateAreListed)
{
    addBill("C", "SINVTO", 100);
    addBill("C", "MARZO", 200, day(3, 31));
    addBill("C", "ABRIL", 300, day(4, 1));
    CarteraListingOptions o;
    // Without a due-from date, bills with NULL Vto are included. The due-until date is inclusive,
    // so MARZO is in and ABRIL is out.
    o.hastaVto = day(3, 31);
    RecordingListingSink sink;
    const CarteraListingTotals totals = list(o, sink);
    EXPECT_EQ(docs(sink), (QStringList{"SINVTO", "MARZO"}));
    // 100 + 200 cents gives a total of 3.00, which the single totals row shows in column 7 of the
    // 9 columns.
    EXPECT_EQ(totals.importe, eur(300));
    ASSERT_EQ(sink.totals().size(), 1);
    EXPECT_EQ(sink.totals().at(0).values.at(7), eur(300).toValue());
    EXPECT_EQ(sink.columns().size(), 9);

    // Once a from date is set, a NULL due date no longer qualifies, so SINVTO drops out.
    o.desdeVto = day(3, 1);
    RecordingListingSink from;
    list(o, from);
    EXPECT_EQ(docs(from), QStringList{"MARZO"});
}

TEST_F(CarteraListingTest, KindsOfBillAddAConditionOnlyWhenNotAllAreChecked)
{
    CarteraListingOptions o;
    // By default no bill-kind condition is added.
    EXPECT_FALSE(carteraListingCondition(o).text.contains(QStringLiteral("TipoEfecto")));
    o.tipos = QStringLiteral("RGTPL");
    const SqlCondition c = carteraListingCondition(o);
    // Five kinds give five placeholders, so a bill of kind 'O' is filtered out.
    EXPECT_TRUE(c.text.contains(QStringLiteral(" AND TipoEfecto IN (?,?,?,?,?)")));
    addBill("C", "RECIBO", 100, day(2, 1), "", "4300000001", "R");
    addBill("C", "OTRO", 100, day(2, 1), "", "4300000001", "O");
    o.hastaVto = day(12, 31);
    RecordingListingSink sink;
    list(o, sink);
    EXPECT_EQ(docs(sink), QStringList{"RECIBO"});
}

TEST_F(CarteraListingTest, SituationSelectsPendingPaidOrAll)
{
    addBill("C", "PAGADO", 100, day(2, 1), "S");
    addBill("C", "NULO", 200, day(2, 2));
    addBill("C", "NO", 400, day(2, 3), "N", "4309999999");
    struct Case {
        SituacionEfectos situacion;
        QStringList docs;
        qint64 total;
    };
    // Pending is NULL plus 'N': 200 + 400 = 600 cents. Paid is 'S' only, and All sums the three to
    // 700.
    for (const Case& c : {Case{SituacionEfectos::Pendientes, {"NULO", "NO"}, 600},
                          Case{SituacionEfectos::Pagados, {"PAGADO"}, 100},
                          Case{SituacionEfectos::Todos, {"PAGADO", "NULO", "NO"}, 700}}) {
        CarteraListingOptions o;
        o.hastaVto = day(12, 31);
        o.situacion = c.situacion;
        RecordingListingSink sink;
        EXPECT_EQ(list(o, sink).importe, eur(c.total));
        EXPECT_EQ(docs(sink), c.docs);
    }
    // A subject without subaccount prints an empty cell.
    CarteraListingOptions o;
    o.hastaVto = day(12, 31);
    RecordingListingSink sink;
    list(o, sink);
    EXPECT_EQ(sink.rows().at(0).at(5).toText(), QStringLiteral("4300000001 Cliente Peña"));
    EXPECT_TRUE(sink.rows().at(1).at(5).toText().isEmpty());
}

TEST_F(CarteraListingTest, SubjectBankAndStateRanges)
{
    addBill("C", "A", 100, day(2, 1), "", "4300000001");
    addBill("C", "B", 100, day(2, 2), "", "4000000001");
    CarteraListingOptions o;
    o.hastaVto = day(12, 31);
    // Subjects are compared as a range on the code, so 4000000001 falls below 4300000000.
    o.desdeSujeto = QStringLiteral("4300000000");
    RecordingListingSink sink;
    list(o, sink);
    EXPECT_EQ(docs(sink), QStringList{"A"});
    o = {};
    o.hastaVto = day(12, 31);
    // Every bill's bank is 5720000000, above the upper bound, so nothing is listed.
    o.hastaBanco = QStringLiteral("5000000000");
    RecordingListingSink none;
    list(o, none);
    EXPECT_TRUE(docs(none).isEmpty());
}

TEST_F(CarteraListingTest, CancellingKeepsTheRowsReadWithoutTotal)
{
    // The document numbers D1000 to D1249 keep the rows distinct and in order.
    for (int i = 0; i < 250; ++i)
        addBill("C", QByteArray("D").append(QByteArray::number(1000 + i)).constData(), 100, day(2, 1));
    CarteraListingOptions o;
    o.hastaVto = day(12, 31);
    RecordingListingSink sink;
    TestProgressRunner progress;
    // Cancelling at the second progress check stops the listing partway through.
    progress.cancelAtCheck = 2;
    const CarteraListingTotals totals = writeCarteraListing(sink, db(), o, progress);
    EXPECT_TRUE(totals.stopped);
    // The 199 rows written before the stop stay in the sink, but no totals row is added.
    EXPECT_EQ(sink.rows().size(), 199);
    EXPECT_TRUE(sink.totals().isEmpty());
    // The progress maximum is the full count of 250 matching rows, set before any row is written.
    EXPECT_EQ(progress.maximum, 250);
}

}  // namespace
