/*
 * Tests how an entry model turns an invoice or bill accepted on a scripted form into journal lines
 * and register rows, and what saving, editing and removing them writes. Each test builds an
 * EntryModel over the fixture's company, drives it through Load, Iva, Cartera, EditLin, SaveLin or
 * BorraLin, saves with BtnSaveClick, and then checks the model's lines and the rows read back from
 * the database. ScriptedForms supplies the queued form answers and records what each form was
 * asked, while prompts.answers scripts the questions raised during removals. Most tests end with
 * expectSoundBooks, so each save must also leave the books consistent. A second fixture calls the
 * Books deletions directly.
 */
#include "bookguard.h"
#include "journalfixture.h"

#include "books/books.h"
#include "core/transactionguard.h"
#include "sqlerrorstop.h"

namespace lodrix::test {
namespace {

// Both saveInvoiceEntry and the tests queue answers on the one forms member, so a test must queue
// its own answers after any helper call that consumes one.
class EntryInvoicesTest : public JournalFixture {
protected:
    // A new entry of 1 March holding the invoice, saved.
    QString saveInvoiceEntry(const books::Invoice& r, EntryModel& m)
    {
        m.Load(day(3, 1), QStringLiteral("??????"));
        forms.invoices.enqueue(r);
        // The queued invoice answers the form that Iva opens at lineCount(), the end of the entry,
        // and the call must finish with no question left pending.
        EXPECT_TRUE(runAsking([&](const Answers& a) { return m.Iva(m.lineCount(), 1, forms, a); }).isDone());
        EXPECT_TRUE(showOutcome(m.BtnSaveClick(true)));
        return m.state().asiento;
    }
    // Each line is rendered as number, account, side, amount and link marks, for example "000002
    // 6000000000 D 100.00 I S ". A line with no marks still ends in a space, as in "000008
    // 4300000001 H 121.00 ".
    QStringList lineTexts(const EntryModel& m) const
    {
        QStringList t;
        for (const JournalLine& l : m.lines())
            t << l.Apunte + QLatin1Char(' ') + l.Cuenta + QLatin1Char(' ') + sideCode(l.side) + QLatin1Char(' ')
                     + l.amount().toFixed() + QLatin1Char(' ') + l.Enlace;
        return t;
    }

    // Keeps invoiceRequests, billRequests and deletionsAsked, so tests can check what each form
    // was asked.
    ScriptedForms forms;
};

// invoice() takes cents, so a base of 10000, VAT of 2100 and total of 12100 become lines of
// 100.00, 21.00 and 121.00, numbered two apart from 000002.
TEST_F(EntryInvoicesTest, ReceivedInvoiceGeneratesItsLinesAndIsStoredOnTheFirst)
{
    EntryModel m(*company);
    const QString asiento = saveInvoiceEntry(invoice("S", "A-7", 10000, 2100, 12100), m);
    EXPECT_EQ(lineTexts(m), (QStringList{"000002 6000000000 D 100.00 I S ", "000004 4720000000 D 21.00 I S ",
                                         "000006 4000000001 H 121.00 I S "}));
    EXPECT_EQ(m.lines().at(2).Ctrl347, 1);  // the supplier counts for the 347
    EXPECT_EQ(m.lines().at(0).Ctrl347, 0);
    // The register row names its entry by date and number and its block by the first line, 000002.
    // Registro holds the year's first register number.
    const Row r = db().QueryRow(QStringLiteral("SELECT FAsiento,Asiento,Apunte,Registro FROM LibroIva"));
    EXPECT_EQ(r.value(0).toDate(), day(3, 1));
    EXPECT_EQ(r.value(1).toText(), asiento);
    EXPECT_EQ(r.value(2).toText(), QStringLiteral("000002"));
    EXPECT_EQ(r.value(3).toText(), QStringLiteral("000001"));
    // Creating the register row writes one audit row whose key joins type, date and document
    // number.
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='New' AND Tabla='LibroIva' AND "
                                                                    "Registro='S,01/03/2024,A-7'")),
              1);
    expectSoundBooks();
}

// A register row dated in the previous year does not carry its count forward: the first invoice of
// 2024 takes 000001 and the next 000002, not 000042.
TEST_F(EntryInvoicesTest, ReceivedInvoiceTakesTheNextRegisterOfTheFiscalYear)
{
    // Carried over from the previous year with that year's number.
    test::writeFixtureRows(
        db(), QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro) VALUES('S',?,'OLD','000041')"),
        {Value(QDate(2023, 12, 1))});
    EntryModel m(*company);
    saveInvoiceEntry(invoice("S", "A-8", 10000, 2100, 12100), m);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM LibroIva WHERE NumDoc='A-8'")), QStringLiteral("000001"));
    EntryModel next(*company);
    saveInvoiceEntry(invoice("S", "A-9", 10000, 2100, 12100), next);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM LibroIva WHERE NumDoc='A-9'")), QStringLiteral("000002"));
    expectSoundBooks();
}

// A payment's VAT is declared in the year of its date: an entry whose
// invoice holds a payment of the next year is not saved, and says why.
TEST_F(EntryInvoicesTest, APaymentOfAnotherYearKeepsTheEntryFromBeingSaved)
{
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    books::Invoice r = cashInvoice("C-9", {12100});
    // The fiscal year runs from 01/01/2024 to 31/12/2024, as the message below states, so a
    // payment dated 03/01/2025 falls outside it.
    r.payments.first().fechaPago = QDate(2025, 1, 3);
    forms.invoices.enqueue(r);
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Iva(m.lineCount(), 1, forms, a); }).isDone());
    // contents() is compared before and after the save, to show that the refusal writes nothing at
    // all.
    const QString before = contents();
    EXPECT_EQ(m.BtnSaveClick(true).text(),
              QStringLiteral("El pago del 03/01/2025 no es de este ejercicio (del 01/01/2024 al 31/12/2024): se anota "
                             "en la empresa del ejercicio al que pertenece."));
    EXPECT_EQ(contents(), before);
}

// Two payments of the whole total would declare its VAT twice: the entry
// is not saved, and says what is left to pay.
TEST_F(EntryInvoicesTest, PaymentsBeyondTheTotalKeepTheEntryFromBeingSaved)
{
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    // Two payments of 121.00 each on an invoice of 121.00 add up to 242.00. The message states the
    // sum, the total and their difference.
    forms.invoices.enqueue(cashInvoice("C-10", {12100, 12100}));
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Iva(m.lineCount(), 1, forms, a); }).isDone());
    const QString before = contents();
    EXPECT_EQ(m.BtnSaveClick(true).text(),
              QStringLiteral("Los pagos de la factura C-10 suman 242,00 y su total es 121,00: quedan por pagar 121,00."));
    EXPECT_EQ(contents(), before);
}

TEST_F(EntryInvoicesTest, AcceptingAgainWithoutVatReusesTheBaseLineAndDropsTheVatLine)
{
    EntryModel m(*company);
    saveInvoiceEntry(invoice("R", "F-1", 10000, 2100, 12100), m);
    // The row ids are kept to show that the base line and the register row are updated in place
    // and not created again.
    const qint64 baseRow = m.lines().at(0).RowId;
    const qint64 invoiceRow = db().QueryValue(QStringLiteral("SELECT rowid FROM LibroIva")).toInt();
    forms.invoices.enqueue(invoice("R", "F-1", 10000, 0, 10000));
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Iva(1, 0, forms, a); }).isDone());  // from the VAT line: the form opens on the group's first line
    EXPECT_EQ(forms.invoiceRequests.last().record.rowId, invoiceRow);
    EXPECT_FALSE(forms.invoiceRequests.last().isNew);
    // The block 000002, 000004, 000006 is replaced by two lines, which take its first two numbers.
    // The VAT line is gone, and the total line now carries 000004 with 100.00.
    EXPECT_EQ(lineTexts(m), (QStringList{"000002 7000000000 H 100.00 I R ", "000004 4300000001 D 100.00 I R "}));
    // The dropped line waits in aBorrados until the save deletes it.
    ASSERT_EQ(m.state().aBorrados.size(), 1);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_EQ(m.lines().at(0).RowId, baseRow);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT IVA FROM LibroIva")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 1);
    expectSoundBooks();
}

TEST_F(EntryInvoicesTest, EditingAGeneratedLineHandsTheGroupToTheUser)
{
    EntryModel m(*company);
    saveInvoiceEntry(invoice("R", "F-2", 10000, 2100, 12100), m);
    EXPECT_EQ(m.EditLin(1, false, false, forms), EntryModel::EditAnswer::Handled);  // opens the invoice
    EXPECT_EQ(m.EditLin(1, true, false, forms), EntryModel::EditAnswer::Refuse);    // no insert inside
    LineCells c = m.LineasEditing(1);
    c.concepto = QStringLiteral("IVA a mano");
    m.SaveLin(1, 0, c);
    for (const JournalLine& l : m.lines())
        EXPECT_TRUE(l.isEditedInvoice());
    // A replacement invoice with twice the amounts is accepted on the hand-edited group.
    forms.invoices.enqueue(invoice("R", "F-2", 20000, 4200, 24200));
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Iva(0, 0, forms, a); }).isDone());
    EXPECT_EQ(m.lines().at(0).Haber, eur(10000));  // lines stay; only the record is replaced
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Base FROM LibroIva")), QStringLiteral("200"));
    expectSoundBooks();
}

TEST_F(EntryInvoicesTest, RemovingAnInvoiceDeletesItsLinesRowPaymentsAndAudits)
{
    EntryModel m(*company);
    // A cash invoice whose two payments, 60.00 and 61.00, together pay the 121.00 total.
    saveInvoiceEntry(cashInvoice("CAJA-1", {6000, 6100}), m);
    EXPECT_EQ(count(QStringLiteral("PagosIva")), 2);
    // Reading the invoice back by its entry key and first line shows both payments, in order.
    const books::Invoice loaded = books::readInvoiceAt(db(), {day(3, 1), m.state().asiento}, QStringLiteral("000002"))
                                      .value_or(books::Invoice());
    ASSERT_EQ(loaded.payments.size(), 2);
    EXPECT_EQ(loaded.payments.at(1).importe, eur(6100));

    // Removing the total line at index 2 takes the whole group with it, after one deletion
    // question, and leaves the entry empty.
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.BorraLin(2, forms, a); }).isDone());
    EXPECT_EQ(m.lineCount(), 0);
    ASSERT_EQ(forms.deletionsAsked.size(), 1);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 0);
    EXPECT_EQ(count(QStringLiteral("PagosIva")), 0);
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='Del' AND Tabla='LibroIva'")), 1);
    // The deletion audit keeps the removed row's fields as text, one field per CRLF-separated
    // line.
    EXPECT_TRUE(valueOf(QStringLiteral("SELECT Info FROM RegistroDatos WHERE Op='Del'"))
                    .startsWith(QStringLiteral("Tipo: S\r\nFecha: 01/03/2024\r\nNumDoc: CAJA-1\r\nRegistro: 000001")));
    expectSoundBooks();
}

TEST_F(EntryInvoicesTest, RemovingAnUnsavedDuplicateNumberLeavesTheOtherEntrysInvoice)
{
    EntryModel first(*company);
    saveInvoiceEntry(invoice("R", "F-9", 10000, 2100, 12100), first);
    EntryModel second(*company);
    // A second, unsaved entry takes an invoice with the same type and number as the saved one.
    second.Load(day(3, 1), QStringLiteral("??????"));
    forms.invoices.enqueue(invoice("R", "F-9", 500, 0, 500));
    ASSERT_TRUE(runAsking([&](const Answers& a) { return second.Iva(0, 1, forms, a); }).isDone());
    ASSERT_TRUE(runAsking([&](const Answers& a) { return second.BorraLin(0, forms, a); }).isDone());
    // Nothing of this entry was stored, so removing its invoice queues no deletion that could
    // reach the other entry's row with the same key.
    EXPECT_TRUE(second.state().aBorrados.isEmpty());
    EXPECT_FALSE(showOutcome(second.BtnSaveClick()));  // nothing left to write but the empty entry
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 1);
    EXPECT_EQ(count(QStringLiteral("Diario")), 3);
}

TEST_F(EntryInvoicesTest, RenumberingAnUnheldInvoiceMovesOnlyThatEntrysRow)
{
    EntryModel a(*company);
    const QString first = saveInvoiceEntry(invoice("R", "F-5", 10000, 2100, 12100), a);
    EntryModel b(*company);
    books::Invoice other = invoice("R", "F-5", 10000, 2100, 12100);  // another entry of the date, same number
    other.fecha = day(2, 28);
    saveInvoiceEntry(other, b);

    EntryModel m(*company);
    m.Load(day(3, 1), first);
    // Renumbering only the VAT line in the journal leaves the stored lines as 000002, 000003 and
    // 000006.
    test::writeFixtureRows(
        db(), QStringLiteral("UPDATE Diario SET Apunte='000003' WHERE Asiento=? AND Apunte='000004'"), {Value(first)});
    m.Load(day(3, 1), first);  // lines 000002, 000003, 000006
    // The inserted line takes 000002 and pushes the consecutive run 000002, 000003 to 000003,
    // 000004, while 000006 stays. The invoice's first line becomes 000003.
    insertLine(m, 0, "6000000000", "D", 0);
    EXPECT_FALSE(m.lines().at(1).iva.has_value() && m.lines().at(1).iva->rowId == 0);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    // Only the loaded entry's register row follows its first line. The other entry's row, with the
    // same key, keeps 000002.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Apunte FROM LibroIva WHERE Asiento='") + first + QLatin1Char('\'')),
              QStringLiteral("000003"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Apunte FROM LibroIva WHERE Asiento<>'") + first + QLatin1Char('\'')),
              QStringLiteral("000002"));
    expectSoundBooks();
}

TEST_F(EntryInvoicesTest, BillOnALineIsWrittenAndItsRemovalAsksWhatToDo)
{
    // A balanced two-line entry of 50.00 whose credit line, 000004, gets the bill.
    const QString asiento = saveSimpleEntry(day(3, 1), 5000);
    EntryModel m(*company);
    m.Load(day(3, 1), asiento);
    BillAnswer answer;
    answer.record.tipo = QStringLiteral("P");
    answer.record.numDoc = QStringLiteral("D-1");
    answer.record.nEfecto = QStringLiteral("1");
    answer.record.importe = eur(5000);
    forms.bills.enqueue(answer);
    ASSERT_TRUE(m.Cartera(1, forms));  // credit line of 50.00: a payable bill is proposed
    // The form gets a new record prefilled from the line: payable, 50.00, with the line's account
    // as subject.
    const BillRequest& asked = forms.billRequests.last();
    EXPECT_TRUE(asked.isNew);
    EXPECT_EQ(asked.record.tipo, QStringLiteral("P"));
    EXPECT_EQ(asked.record.importe, eur(5000));
    EXPECT_EQ(asked.record.sujeto, QStringLiteral("5720000000"));
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    // The line carries the bill mark, and the bill row points at its number.
    EXPECT_EQ(m.lines().at(1).Enlace, QStringLiteral(" C P"));
    EXPECT_EQ(count(QStringLiteral("Cartera"), QStringLiteral("Apunte='000004'")), 1);
    expectSoundBooks();

    // Keep the bill but unlink it.
    prompts.answers << 0 << 1;
    // The answers 0 then 1 keep the bill but unlink it. In RemovingALineWithItsBillDeletesTheBill,
    // 0 then 0 delete it.
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.BorraLin(1, forms, a); }).isDone());
    // A new credit line of 50.00 balances the entry again before saving.
    addLine(m, "5720000000", "H", 5000);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_EQ(count(QStringLiteral("Cartera")), 1);
    // The kept bill no longer names an entry date or line.
    EXPECT_EQ(count(QStringLiteral("Cartera"), QStringLiteral("FAsiento IS NULL AND Apunte=''")), 1);
    expectSoundBooks();
}

TEST_F(EntryInvoicesTest, BillWithItsPostingLinesAndTheMarkOfA347Toggle)
{
    EntryModel m(*company);
    saveInvoiceEntry(invoice("R", "F-30", 10000, 2100, 12100), m);
    BillAnswer answer;
    // generarAsiento asks for posting lines as well as the bill row.
    answer.generarAsiento = true;
    answer.record.tipo = QStringLiteral("C");
    answer.record.numDoc = QStringLiteral("F-30");
    answer.record.nEfecto = QStringLiteral("1");
    answer.record.sujeto = QStringLiteral("4300000001");
    answer.record.concepto = QStringLiteral("Letra F-30");
    answer.record.importe = eur(12100);
    forms.bills.enqueue(answer);
    ASSERT_TRUE(m.Cartera(2, forms));  // the customer's total line
    // The bill adds two lines after the block, 000008 and 000010, both of 121.00, and the total
    // line's marks become ICRC.
    EXPECT_EQ(lineTexts(m), (QStringList{"000002 7000000000 H 100.00 I R ", "000004 4770000000 H 21.00 I R ",
                                         "000006 4300000001 D 121.00 ICRC", "000008 4300000001 H 121.00 ",
                                         "000010 4310000000 D 121.00 "}));
    EXPECT_TRUE(m.isBalanced());
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_EQ(count(QStringLiteral("Cartera"), QStringLiteral("Apunte='000006' AND Tipo='C'")), 1);

    ASSERT_TRUE(m.toggle347(1));
    EXPECT_TRUE(m.lines().at(0).modif);  // the rows above in the invoice are written again too
    EXPECT_FALSE(m.lines().at(2).modif);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Ctrl347 FROM Diario WHERE Apunte='000004'")), QStringLiteral("S"));
    expectSoundBooks();
}

TEST_F(EntryInvoicesTest, RemovingTheFirstHandEditedLineMovesTheInvoiceToTheNext)
{
    EntryModel m(*company);
    saveInvoiceEntry(invoice("R", "F-40", 10000, 2100, 12100), m);
    // After the hand edit, removing the group's first line asks no deletion question.
    LineCells c = m.LineasEditing(0);
    c.concepto = QStringLiteral("Base a mano");
    m.SaveLin(0, 0, c);
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.BorraLin(0, forms, a); }).isDone());
    EXPECT_TRUE(forms.deletionsAsked.isEmpty());
    // The invoice moves to the former VAT line, 000004, which now heads the group.
    ASSERT_TRUE(m.lines().at(0).iva.has_value());
    // An appended base line balances the entry again, and the register row stays on 000004.
    addLine(m, "7000000000", "H", 10000);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Apunte FROM LibroIva")), QStringLiteral("000004"));
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 1);
    expectSoundBooks();
}

TEST_F(EntryInvoicesTest, RemovingALineWithItsBillDeletesTheBill)
{
    const QString asiento = saveSimpleEntry(day(3, 1), 5000);
    // The bill and the line's mark are written straight to the tables, to set up a linked line
    // without going through the form.
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,FAsiento,Asiento,Apunte,Importe) "
                       "VALUES('P',?,'D-1','1',?,?,'000004',50)"),
        {Value(day(3, 1)), Value(day(3, 1)), Value(asiento)});
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Enlace=' C P' WHERE Apunte='000004'"));
    // The hand-written fixture must be consistent before the model touches it.
    expectSoundBooks();
    EntryModel m(*company);
    m.Load(day(3, 1), asiento);
    prompts.answers << 0 << 0;
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.BorraLin(1, forms, a); }).isDone());
    addLine(m, "5720000000", "H", 5000);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_EQ(count(QStringLiteral("Cartera")), 0);
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='Del' AND Tabla='Cartera' AND "
                                                                    "Registro='P,01/03/2024,D-1,1'")),
              1);
    expectSoundBooks();
}

}  // namespace
}  // namespace lodrix::test

namespace lodrix::test {
namespace {

// Calls the Books deletions directly, with no entry model.
class RecordDeletesTest : public JournalFixture {};

TEST_F(RecordDeletesTest, DeletesWithPaymentsAndAuditAndRefusesAMissingRow)
{
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,ClaveOper,Base) "
                                          "VALUES('S',?,'Z-1','000007','Z',10)"),
                           {Value(day(5, 5))});
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,Importe) "
                                          "VALUES('S',?,'Z-1','000007',1,10)"),
                           {Value(day(5, 5))});
    const qint64 invoice = db().QueryValue(QStringLiteral("SELECT rowid FROM LibroIva")).toInt();
    // Inside the caller's transaction, as the deletions are made.
    inWriteTransaction(db(), [&] { books::Books(*company).deleteInvoice(invoice); });
    // The invoice's payments are removed with it, and one Del audit row is keyed by type, date and
    // number.
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 0);
    EXPECT_EQ(count(QStringLiteral("PagosIva")), 0);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM RegistroDatos WHERE Op='Del'")),
              QStringLiteral("S,05/05/2024,Z-1"));

    // A missing row is found before anything is written, and refused.
    EXPECT_THROW(inWriteTransaction(db(), [&] { books::Books(*company).deleteBill(invoice + 1000); }), Error);
    // The refused bill deletion added no audit row, so the invoice's row is still the only one.
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='Del'")), 1);
}

}  // namespace
}  // namespace lodrix::test
