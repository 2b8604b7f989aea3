/*
 * Saves VAT-book invoices through VatInvoiceSave into a company's file and reads back by SQL what
 * each save leaves in LibroIva, PagosIva, Diario and the rows linked to entry lines. The fixture
 * builds invoices with their amounts worked out by Calcular and putAmounts, and saves them through
 * runAsking so that any question the save asks gets an answer. An edit reuses the stored rowId,
 * register and first line, so the save replaces the invoice instead of adding one. Refusals are
 * checked against a contents() snapshot taken before the save, and expectSoundBooks closes most
 * cases. Register numbers are also checked with nextRegistro and CambiarRegistro, limited to the
 * fiscal year.
 */
#include "bookguard.h"
#include "journalfixture.h"

#include "journal/paymentyear.h"
#include "journal/vatinvoicecalc.h"
#include "journal/vatinvoicesave.h"
#include "journal/vatregister.h"

namespace lodrix::test {
namespace {

// Invoices are built and saved as the form does, with helpers that read back an entry's lines and
// where an invoice points into them.
class VatInvoiceSaveTest : public JournalFixture {
protected:
    // A received (or issued) invoice of the base at 21 % for entry `asiento`
    // of 1 March, with the amounts as the form computes them.
    static books::Invoice bookInvoice(const char* tipo, const char* numDoc, qint64 base, const char* asiento = "??????",
                            qint64 tipoIrpf = 0)
    {
        books::Invoice r = invoice(tipo, numDoc, base, 0, 0);
        // The entry date is 1 March, the date entryLines reads.
        r.fAsiento = day(3, 1);
        // The default, as the first test shows, saves into a new entry with the next number; a
        // real entry number adds the invoice to that entry.
        r.asiento = QString::fromUtf8(asiento);
        VatAmounts a = amountsOf(r);
        a.tipoIrpf = Amount::fromCents(tipoIrpf);
        // With withholding, its base is the sum of the bases, as the form fills it.
        a.baseIrpf = tipoIrpf ? a.sumBases() : Amount();
        Calcular(a, {VatField::Base, 0}, Amount(), false, {});
        putAmounts(r, a);
        return r;
    }
    // One text per entry line, in Apunte order: number, account, D or H, Debe+Haber with two
    // decimals, and NumDoc, e.g. "000002 6000000000 D 1000.00 F-1". Enlace is selected but not
    // shown.
    QStringList entryLines(const QString& asiento)
    {
        QStringList t;
        for (const Row& r : db().QueryArray(
                 QStringLiteral("SELECT Apunte,Cuenta,DH,Debe+Haber,Enlace,NumDoc FROM Diario WHERE Fecha=? AND "
                                "Asiento=? ORDER BY Apunte"),
                 {Value(day(3, 1)), Value(asiento)}))
            t << r.value(0).toText() + QLatin1Char(' ') + r.value(1).toText() + QLatin1Char(' ') + r.value(2).toText()
                     + QLatin1Char(' ') + Amount::fromValue(r.value(3)).toFixed() + QLatin1Char(' ')
                     + r.value(5).toText();
        return t;
    }
    QString pointer(const char* numDoc)
    {
        // The number is spliced into the SQL text, so a test number must hold no quote.
        return valueOf(QStringLiteral("SELECT Asiento||'/'||Apunte FROM LibroIva WHERE NumDoc='")
                       + QString::fromUtf8(numDoc) + QLatin1Char('\''));
    }
    // runAsking supplies answers to any question the save asks; only a done outcome counts as
    // saved.
    bool save(books::Invoice& r) { return runAsking([&](const Answers& a) { return VatInvoiceSave(*company).Save(r, a); }).isDone(); }
    // A missing row gives a default Invoice.
    books::Invoice readInvoiceOf(qint64 rowId) { return books::readInvoice(db(), rowId).value_or(books::Invoice()); }
};

TEST_F(VatInvoiceSaveTest, NewReceivedInvoiceGetsTheNextEntryAndRegister)
{
    // The four entries take 000001 to 000004, so the invoice's entry is 000005. Its register, the
    // book's first, is 000001.
    for (int i = 0; i < 4; ++i)
        saveSimpleEntry(day(3, 1), 1000);
    books::Invoice r = bookInvoice("S", "F-1", 100000);
    ASSERT_TRUE(save(r));
    EXPECT_EQ(r.asiento, QStringLiteral("000005"));
    EXPECT_EQ(r.registro, QStringLiteral("000001"));
    // Lines go in steps of two. The expense and VAT debits of 1,000.00 and 210.00 balance the
    // supplier's credit of 1,210.00, and the invoice points at its first line.
    EXPECT_EQ(entryLines(QStringLiteral("000005")),
              (QStringList{"000002 6000000000 D 1000.00 F-1", "000004 4720000000 D 210.00 F-1",
                           "000006 4000000001 H 1210.00 F-1"}));
    EXPECT_EQ(pointer("F-1"), QStringLiteral("000005/000002"));
    // TotalFact is stored as 1210 for 1,210.00.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Libro||TotalFact FROM LibroIva")), QStringLiteral("R1210"));
    // The log shows the date as day/month/year.
    EXPECT_EQ(count(QStringLiteral("Log"), QStringLiteral("Info LIKE 'Save libroiva S 01/03/2024 F-1%'")), 1);
    expectSoundBooks();
}

TEST_F(VatInvoiceSaveTest, WithholdingWritesABalancedEntryAndRemovingItDropsItsTwoLines)
{
    books::Invoice r = bookInvoice("S", "F-2", 100000, "??????", 1500);
    ASSERT_TRUE(save(r));
    const QString asiento = r.asiento;
    // Withholding adds a credit of 150.00 and a supplier debit of the same amount, so debits of
    // 1,360.00 meet credits of 1,360.00.
    EXPECT_EQ(entryLines(asiento),
              (QStringList{"000002 6000000000 D 1000.00 F-2", "000004 4720000000 D 210.00 F-2",
                           "000006 4000000001 H 1210.00 F-2", "000008 4751000000 H 150.00 F-2",
                           "000010 4000000001 D 150.00 F-2"}));
    expectSoundBooks();

    books::Invoice again = bookInvoice("S", "F-2", 100000, qPrintable(asiento));
    // The same rowId, register and first line make this save replace the stored invoice. Without
    // withholding, its two lines go, and LibroIva still holds one row.
    again.rowId = r.rowId;
    again.registro = r.registro;
    again.apunte = r.apunte;
    ASSERT_TRUE(save(again));
    EXPECT_EQ(entryLines(asiento), (QStringList{"000002 6000000000 D 1000.00 F-2", "000004 4720000000 D 210.00 F-2",
                                                "000006 4000000001 H 1210.00 F-2"}));
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 1);
    expectSoundBooks();
}

TEST_F(VatInvoiceSaveTest, AddingWithholdingMovesTheNextInvoiceAndItsPointers)
{
    books::Invoice first = bookInvoice("S", "F-3", 100000);
    ASSERT_TRUE(save(first));
    const QString asiento = first.asiento;
    books::Invoice second = bookInvoice("R", "V-1", 50000, qPrintable(asiento));
    ASSERT_TRUE(save(second));
    // The second invoice starts right after the first one's three lines, at 000008; its lines are
    // 000008, 000010 and 000012.
    EXPECT_EQ(pointer("V-1"), asiento + QStringLiteral("/000008"));
    // A bill and a depreciation row on the second invoice's lines.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Enlace='ICR ' WHERE Apunte='000012' AND Asiento=?"),
                           {Value(asiento)});
    // A Cartera row on V-1's third line, which the update above has marked.
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,FAsiento,Asiento,Apunte) "
                                          "VALUES('C',?,'V-1','1',?,?,'000012')"),
                           {Value(day(3, 1)), Value(day(3, 1)), Value(asiento)});
    // An Amortizaciones row on V-1's second line, whose account the next statement records as an
    // asset's expense account.
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO Amortizaciones(CtaInmovilizado,Periodo,Fecha,Asiento,Apunte) "
                                          "VALUES('2130000000',1,?,?,'000010')"),
                           {Value(day(3, 1)), Value(asiento)});
    db().Execute(QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,CtaGasto) SELECT '2130000000',Cuenta "
                                "FROM Diario WHERE Asiento=? AND Apunte='000010'"),
                 {Value(asiento)});

    books::Invoice withIrpf = bookInvoice("S", "F-3", 100000, qPrintable(asiento), 1500);
    withIrpf.rowId = first.rowId;
    withIrpf.registro = first.registro;
    withIrpf.apunte = first.apunte;
    // Withholding grows the first invoice by two lines, so V-1's lines and every row pointing at
    // them must move.
    ASSERT_TRUE(save(withIrpf));

    const QStringList lines = entryLines(asiento);
    // The five lines of the grown first invoice and V-1's three: V-1's lines are now the last
    // three, at indexes 5 to 7.
    ASSERT_EQ(lines.size(), 8);
    const QString secondFirst = lines.at(5).left(6);
    EXPECT_TRUE(lines.at(5).endsWith(QStringLiteral("V-1")));
    EXPECT_EQ(pointer("V-1"), asiento + QLatin1Char('/') + secondFirst);
    // The Cartera row moved with V-1's third line, and the Amortizaciones row with its second.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Apunte FROM Cartera")), lines.at(7).left(6));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Apunte FROM Amortizaciones")), lines.at(6).left(6));
    expectSoundBooks();
}

// An invoice, then the depreciation of an asset on its expense line: the
// invoice grows, the line moves and its row follows it.
TEST_F(VatInvoiceSaveTest, AGrowingInvoiceTakesTheDepreciationRowAlongWithItsLine)
{
    books::Invoice r = bookInvoice("S", "C-1", 10000);
    ASSERT_TRUE(save(r));
    const QString asiento = r.asiento;
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('6810000000','Amortización','D'),"
                                "('2810000000','Amortización acumulada','H')"));
    // Depreciation lines added to the same entry through the entry model follow at 000008 and
    // 000010. The Amortizaciones row below points at the debit one.
    EntryModel m(*company);
    m.Load(day(3, 1), asiento);
    addLine(m, "6810000000", "D", 1000, "Amortización");
    addLine(m, "2810000000", "H", 1000, "Amortización");
    ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
    db().Execute(QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto) "
                                "VALUES('2130000001','2810000000','6810000000')"));
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO Amortizaciones(CtaInmovilizado,Periodo,Fecha,Asiento,Apunte,Cuota) "
                       "VALUES('2130000001',1,?,?,'000008',10)"),
        {Value(day(3, 1)), Value(asiento)});
    expectSoundBooks();

    // Withholding adds two invoice lines ahead of the depreciation lines, pushing those lines
    // later.
    books::Invoice grown = bookInvoice("S", "C-1", 10000, qPrintable(asiento), 1500);
    grown.rowId = r.rowId;
    grown.registro = r.registro;
    grown.apunte = r.apunte;
    ASSERT_TRUE(save(grown));
    const QString expense = valueOf(QStringLiteral("SELECT Apunte FROM Diario WHERE Cuenta='6810000000'"));
    // Numbers are zero-padded to six digits, so comparing the text compares the numbers.
    EXPECT_GT(expense, QStringLiteral("000008"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Apunte FROM Amortizaciones")), expense);
    expectSoundBooks();
}

TEST_F(VatInvoiceSaveTest, AnInvoiceGoesAfterTheLinesOfAnExistingEntry)
{
    // A two-line entry, 000002 and 000004. The invoice's three lines follow at 000006 to 000010,
    // and the invoice points at 000006.
    const QString asiento = saveSimpleEntry(day(3, 1), 5000);
    books::Invoice r = bookInvoice("R", "V-2", 10000, qPrintable(asiento));
    ASSERT_TRUE(save(r));
    EXPECT_EQ(storedNumbers(day(3, 1), asiento),
              (QStringList{"000002", "000004", "000006", "000008", "000010"}));
    EXPECT_EQ(pointer("V-2"), asiento + QStringLiteral("/000006"));
    expectSoundBooks();
}

TEST_F(VatInvoiceSaveTest, HandEditedInvoiceLinesStayAsTheyAre)
{
    books::Invoice r = bookInvoice("S", "F-4", 100000);
    ASSERT_TRUE(save(r));
    const QString asiento = r.asiento;
    // Every Diario line gets this Enlace; the update has no WHERE.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Enlace='i S '"));
    const QStringList before = entryLines(asiento);
    books::Invoice changed = bookInvoice("S", "F-4", 200000, qPrintable(asiento));
    changed.rowId = r.rowId;
    changed.registro = r.registro;
    changed.apunte = r.apunte;
    ASSERT_TRUE(save(changed));
    // The lines stay as they were, while the LibroIva row takes the new base, stored as 2000 for
    // 2,000.00.
    EXPECT_EQ(entryLines(asiento), before);
    EXPECT_EQ(pointer("F-4"), asiento + QStringLiteral("/000002"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Base FROM LibroIva")), QStringLiteral("2000"));
}

TEST_F(VatInvoiceSaveTest, RefusalsLeaveTheFileAsItWas)
{
    books::Invoice r = bookInvoice("S", "F-5", 100000);
    ASSERT_TRUE(save(r));
    const QString asiento = r.asiento;
    // A refused save must leave this snapshot as it was.
    const QString before = contents();

    // Another invoice of the same book and number in that entry.
    books::Invoice twin = bookInvoice("S", "F-5", 5000, qPrintable(asiento));
    // Same book, number and entry, but another date: refused as a second invoice in that entry.
    twin.fecha = day(2, 1);
    EXPECT_FALSE(save(twin));
    EXPECT_TRUE(prompts.messages.last().contains(QStringLiteral("ya contiene otra factura")));
    EXPECT_EQ(contents(), before);

    // An empty control subaccount is named instead of posting a line without one.
    db().Execute(QStringLiteral("UPDATE Config SET IRPF=''"));
    // Refreshed so the company sees the emptied IRPF subaccount. The snapshot after it makes sure
    // only the refused save is compared.
    company->configTable()->Refresh();
    const QString withoutIrpf = contents();
    books::Invoice withheld = bookInvoice("S", "F-6", 100000, "??????", 1500);
    EXPECT_FALSE(save(withheld));
    EXPECT_TRUE(prompts.messages.last().contains(QStringLiteral("IRPF")));
    EXPECT_EQ(contents(), withoutIrpf);
}

TEST(ProposedEntryDateTest, TheInvoiceDateBroughtIntoTheFiscalYear)
{
    const QDate start(2024, 1, 1);
    EXPECT_EQ(proposedEntryDate(QDate(2024, 5, 7), start), QDate(2024, 5, 7));
    // An invoice dated before the year gets the first day and one after it the last; an invalid
    // date gets the first day.
    EXPECT_EQ(proposedEntryDate(QDate(2023, 12, 30), start), start);
    EXPECT_EQ(proposedEntryDate(QDate(2025, 1, 2), start), QDate(2024, 12, 31));
    EXPECT_EQ(proposedEntryDate(QDate(), start), start);
}

TEST_F(VatInvoiceSaveTest, RegisterNumbersAndTheirChange)
{
    for (int i = 1; i <= 7; ++i) {
        books::Invoice r = bookInvoice("S", qPrintable(QStringLiteral("R-%1").arg(i)), 10000);
        // Each invoice carries a payment, so a PagosIva row shares its register and must follow a
        // change of it.
        r.payments << books::Payment{day(3, 2), Amount::fromCents(100), QStringLiteral("T"), QStringLiteral("Banco")};
        r.claveRegimen = QStringLiteral("07");
        ASSERT_TRUE(save(r));
    }
    EXPECT_EQ(nextRegistro(db()), QStringLiteral("000008"));
    const QString before = contents();
    // A number beyond the next free one, 000008, is refused as Greater, and one in use as Exists.
    // Neither writes anything.
    EXPECT_EQ(CambiarRegistro(*company, QStringLiteral("000007"), QStringLiteral("000009")), RegistroChange::Greater);
    EXPECT_EQ(CambiarRegistro(*company, QStringLiteral("000007"), QStringLiteral("000003")), RegistroChange::Exists);
    EXPECT_EQ(contents(), before);

    // "8" is stored as 000008, the next free number. The change reaches both tables, the log and
    // RegistroDatos, which keys the invoice by type, date and number.
    EXPECT_EQ(CambiarRegistro(*company, QStringLiteral("000007"), QStringLiteral("8")), RegistroChange::Done);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM LibroIva WHERE NumDoc='R-7'")), QStringLiteral("000008"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM PagosIva WHERE NumDoc='R-7'")), QStringLiteral("000008"));
    EXPECT_EQ(count(QStringLiteral("Log"), QStringLiteral("Info='Cambiar nº registro libroiva de 000007 a 000008'")),
              1);
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='Upd' AND Registro='S,01/03/2024,R-7'")), 1);
    expectSoundBooks();
}

TEST_F(VatInvoiceSaveTest, RegisterNumbersCountOnlyTheFiscalYear)
{
    // Received invoices the year-end carried over, with the previous year's numbers.
    for (const char* registro : {"000450", "000002"}) {
        const QString numDoc = QStringLiteral("V-") + QString::fromLatin1(registro);
        // Rows dated November 2023, each with a payment row sharing its register.
        test::writeFixtureRows(db(),
                               QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,FAsiento,Asiento,Apunte,"
                                              "ClaveRegimen) VALUES('S',?,?,?,?,'000009','000002','07')"),
                               {Value(QDate(2023, 11, 5)), Value(numDoc), Value(QString::fromLatin1(registro)),
                                Value(QDate(2023, 11, 5))});
        test::writeFixtureRows(db(),
                               QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,Importe) "
                                              "VALUES('S',?,?,?,1,10)"),
                               {Value(QDate(2023, 11, 5)), Value(numDoc), Value(QString::fromLatin1(registro))});
    }
    // Carried numbers do not count: this year's first free number is 000001, though 000450 and
    // 000002 are stored.
    EXPECT_EQ(nextRegistro(db()), QStringLiteral("000001"));
    for (const char* numDoc : {"R-1", "R-2"}) {
        books::Invoice r = bookInvoice("S", numDoc, 10000);
        ASSERT_TRUE(save(r));
    }
    // R-2 gets 000002 even though a carried invoice already holds it.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM LibroIva WHERE NumDoc='R-2'")), QStringLiteral("000002"));
    EXPECT_EQ(nextRegistro(db()), QStringLiteral("000003"));

    // 000450 is beyond this year's next number, 000003, so a carried number sets no limit.
    EXPECT_EQ(CambiarRegistro(*company, QStringLiteral("000001"), QStringLiteral("000450")), RegistroChange::Greater);
    // Only this year's 000002 changes; the carried one keeps its number in both tables.
    EXPECT_EQ(CambiarRegistro(*company, QStringLiteral("000002"), QStringLiteral("000003")), RegistroChange::Done);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM LibroIva WHERE NumDoc='R-2'")), QStringLiteral("000003"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM LibroIva WHERE NumDoc='V-000002'")),
              QStringLiteral("000002"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM PagosIva WHERE NumDoc='V-000002'")),
              QStringLiteral("000002"));
    // A carried-over number is no invoice of this year's register.
    EXPECT_EQ(CambiarRegistro(*company, QStringLiteral("000450"), QStringLiteral("000001")), RegistroChange::Exists);
    const QString before = contents();
    // Failed, and nothing is written.
    EXPECT_EQ(CambiarRegistro(*company, QStringLiteral("000450"), QStringLiteral("000002")), RegistroChange::Failed);
    EXPECT_EQ(contents(), before);
    expectSoundBooks();
}

// The register follows the entry date: a December invoice entered in
// January is January's, numbered, renumbered and checked with the others.
TEST_F(VatInvoiceSaveTest, RegisterNumbersFollowTheEntryDateNotTheInvoiceDate)
{
    struct Entered {
        const char* numDoc;
        QDate fecha;
        QDate fAsiento;
    };
    // D-28 is dated 28 December 2023 but entered on 5 January, so it is numbered by its entry
    // date, ahead of E-10.
    for (const Entered& e : {Entered{"D-28", QDate(2023, 12, 28), day(1, 5)}, Entered{"E-10", day(1, 10), day(1, 10)}}) {
        books::Invoice r = bookInvoice("S", e.numDoc, 10000);
        r.fecha = e.fecha;
        r.fAsiento = e.fAsiento;
        ASSERT_TRUE(save(r));
    }
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(NumDoc||' '||Registro,', ') FROM (SELECT * FROM LibroIva "
                                     "ORDER BY Registro)")),
              QStringLiteral("D-28 000001, E-10 000002"));
    EXPECT_EQ(nextRegistro(db()), QStringLiteral("000003"));
    expectSoundBooks();
    // 000003, the next free number itself, is accepted; only a number beyond it is Greater.
    EXPECT_EQ(CambiarRegistro(*company, QStringLiteral("000001"), QStringLiteral("000003")), RegistroChange::Done);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM LibroIva WHERE NumDoc='D-28'")), QStringLiteral("000003"));
    expectSoundBooks();
}

// A payment's VAT is declared in the year of its date, so a payment of
// another year is refused with that year named, on a new invoice as on one
// the year-end carried over from 2023. The carried one keeps 2023's figures,
// parties and keys here; a payment of this year is all it takes.
// A fiscal year that starts in July is named by its first and last day: a
// payment of 30 June is of 2024 and yet not of the year from 1 July.
TEST_F(VatInvoiceSaveTest, APaymentOutsideAYearFromJulyNamesTheYearsDays)
{
    // The year now starts on 1 July. Settings are refreshed so the company's days follow, and
    // lastDay stays 31 December.
    db().Execute(QStringLiteral("UPDATE Config SET Fecha=?"), {Value(QDate(2024, 7, 1))});
    company->refreshSettings();
    ASSERT_EQ(company->lastDay(), QDate(2024, 12, 31));
    books::Invoice r = bookInvoice("S", "J-1", 10000);
    r.claveRegimen = QStringLiteral("07");
    // Replaces all payments with one of 121.00, the invoice's total. An empty text means the
    // payments are accepted.
    const auto paidOn = [&](const QDate& fechaPago) {
        r.payments = {books::Payment{fechaPago, Amount::fromCents(12100), QStringLiteral("T"), QStringLiteral("Banco")}};
        return paymentsRefusal(*company, r);
    };
    EXPECT_EQ(paidOn(QDate(2024, 6, 30)),
              QStringLiteral("El pago del 30/06/2024 no es de este ejercicio (del 01/07/2024 al 31/12/2024): se anota en "
                             "la empresa del ejercicio al que pertenece."));
    EXPECT_EQ(paidOn(QDate(2024, 7, 1)), QString());
}

TEST_F(VatInvoiceSaveTest, PaymentsOfAnotherYearAndChangesToACarriedInvoiceAreRefused)
{
    // A 2023 invoice of 121, with 50 paid on 1 December 2023, stored in units as LibroIva stores
    // them.
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,FAsiento,Asiento,Apunte,"
                                          "ClaveRegimen,CliProv,VentComp,Concepto,Base,IVA,TotalFact,Base1,TipoIva1,"
                                          "Iva1) VALUES('S',?,'CA-V1','000077',?,'000300','000002','07','4000000001',"
                                          "'6000000000','Compra',100,21,121,100,21,21)"),
                           {Value(QDate(2023, 11, 20)), Value(QDate(2023, 11, 20))});
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,"
                                          "MedioPago,Cuenta) VALUES('S',?,'CA-V1','000077',1,?,50,'T','Banco')"),
                           {Value(QDate(2023, 11, 20)), Value(QDate(2023, 12, 1))});
    const std::optional<books::Invoice> carried =
        books::readInvoice(db(), valueOf(QStringLiteral("SELECT rowid FROM LibroIva WHERE NumDoc='CA-V1'")).toLongLong());
    ASSERT_TRUE(carried.has_value());
    // 71.00 more, added to the stored 50.00, makes exactly 121.00, so only dates and changes can
    // refuse these cases, never the sum.
    const auto paidOn = [](books::Invoice r, const QDate& fechaPago) {
        r.payments << books::Payment{fechaPago, Amount::fromCents(7100), QStringLiteral("T"), QStringLiteral("Banco")};
        return r;
    };
    const QString otherYear =
        QStringLiteral(" no es de este ejercicio (del 01/01/2024 al 31/12/2024): se anota en la empresa del ejercicio al "
                       "que pertenece.");
    const QString postedIn2023 =
        QStringLiteral("La factura se contabilizó en el ejercicio 2023: en este ejercicio solo se pueden cambiar sus pagos.");
    // Paid this year, yet refused for its raised base.
    books::Invoice raised = paidOn(*carried, day(2, 1));
    raised.rates[0].base = Amount::fromCents(200000);
    books::Invoice otherParty = *carried;
    otherParty.cliProv = QStringLiteral("4000000002");
    books::Invoice otherKey = *carried;
    otherKey.claveRegimen = QStringLiteral("01");
    // Dropping the 2023 payment is refused too, naming that payment's date.
    books::Invoice unpaid = *carried;
    unpaid.payments.clear();
    books::Invoice newOne = bookInvoice("S", "N-1", 10000);
    newOne.claveRegimen = QStringLiteral("07");
    const struct {
        const char* name;
        books::Invoice invoice;
        QString refusal;
    } cases[] = {
        {"previous year", paidOn(*carried, QDate(2023, 12, 20)), QStringLiteral("El pago del 20/12/2023") + otherYear},
        {"next year", paidOn(*carried, QDate(2025, 1, 10)), QStringLiteral("El pago del 10/01/2025") + otherYear},
        {"previous year's payment taken out", unpaid, QStringLiteral("El pago del 01/12/2023") + otherYear},
        {"base raised", raised, postedIn2023},
        {"another party", otherParty, postedIn2023},
        {"another key", otherKey, postedIn2023},
        {"new invoice paid next year", paidOn(newOne, QDate(2025, 1, 2)), QStringLiteral("El pago del 02/01/2025") + otherYear},
    };
    // One snapshot for all cases; each refusal must leave it unchanged.
    const QString before = contents();
    for (const auto& c : cases) {
        books::Invoice r = c.invoice;
        // No answers are given, so the text is the refusal itself.
        EXPECT_EQ(VatInvoiceSave(*company).Save(r, {}).text(), c.refusal) << c.name;
        EXPECT_EQ(contents(), before) << c.name;
    }

    books::Invoice paid = paidOn(*carried, day(2, 1));
    // The carried invoice takes a payment of this year and is saved.
    ASSERT_TRUE(save(paid));
    EXPECT_EQ(readInvoiceOf(paid.rowId).payments, paid.payments);
    // Saving it posts no entry, so Diario stays empty.
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("1")), 0);
    // The payment stored with it is no new one: the invoice saves again as it is.
    books::Invoice again = readInvoiceOf(paid.rowId);
    EXPECT_TRUE(save(again));
    expectSoundBooks();
}

// Saved through the form's own save, each invoice posts what it changes
// in the books: an issued invoice with reverse charge (4,000.00 at 21 %)
// posts no VAT, its customer owes it; a substitution (2,000.00 + 420.00
// replaced by 1,800.00 + 378.00) posts the difference, so the customer's
// account and the 347 hold the sale once.
TEST_F(VatInvoiceSaveTest, AnInvoicePostsWhatItChangesInTheBooks)
{
    books::Invoice isp = bookInvoice("R", "ISP-1", 400000);
    isp.isp = QStringLiteral("S");
    VatAmounts a = amountsOf(isp);
    // Reverse charge: VAT of 840.00 is worked out but left out of the total of 4,000.00.
    Calcular(a, {VatField::Base, 0}, Amount(), true, {});
    putAmounts(isp, a);
    EXPECT_EQ(isp.rates[0].iva, eur(84000));
    EXPECT_EQ(isp.totalFact, eur(400000));
    ASSERT_TRUE(save(isp));
    // Only revenue and customer lines are posted, with no VAT line.
    EXPECT_EQ(entryLines(isp.asiento), (QStringList{"000002 7000000000 H 4000.00 ISP-1", "000004 4300000001 D 4000.00 ISP-1"}));

    books::Invoice original = bookInvoice("R", "V-20", 200000);
    original.fecha = original.fAsiento = QDate(2024, 2, 10);
    ASSERT_TRUE(save(original));
    // V-21 replaces V-20's 2,000.00 + 420.00 with 1,800.00 + 378.00.
    books::Invoice replacing = bookInvoice("R", "V-21", 180000);
    replacing.claveFactura = QStringLiteral("R1");
    replacing.tipoFacRectif = QStringLiteral("S");
    replacing.numFacRectif = QStringLiteral("V-20");
    replacing.fechaFacRectif = original.fecha;
    replacing.baseFacRectif = eur(200000);
    replacing.ivaFacRectif = eur(42000);
    ASSERT_TRUE(save(replacing));
    // The entry posts only the differences: 200.00 of revenue and 42.00 of VAT on the debit side,
    // and 242.00 credited to the customer.
    EXPECT_EQ(entryLines(replacing.asiento),
              (QStringList{"000002 7000000000 D 200.00 V-21", "000004 4770000000 D 42.00 V-21", "000006 4300000001 H 242.00 V-21"}));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT TotalFact FROM LibroIva WHERE NumDoc='V-21'")), QStringLiteral("2178"));
    // Customer: the 2,420.00 from V-20, less 242.00, is 2,178.00, V-21's own total.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Sum(Debe-Haber) FROM Diario WHERE Cuenta='4300000001' AND NumDoc LIKE 'V-2%'")),
              QStringLiteral("2178"));
    // VAT: 420.00 less 42.00.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Sum(Haber-Debe) FROM Diario WHERE Cuenta='4770000000'")), QStringLiteral("378"));
    expectSoundBooks();
}

// An invoice is never paid beyond its total, in the total's own sign: the
// save is refused naming what the payments kept as stored leave to pay.
TEST_F(VatInvoiceSaveTest, PaymentsBeyondTheTotalAreRefused)
{
    // A carried invoice of 121.00 with 50.00 paid in 2023, so 71.00 is left to pay.
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,FAsiento,Asiento,Apunte,"
                                          "ClaveRegimen,CliProv,VentComp,Concepto,Base,IVA,TotalFact,Base1,TipoIva1,"
                                          "Iva1) VALUES('S',?,'CA-V2','000078',?,'000300','000002','07','4000000001',"
                                          "'6000000000','Compra',100,21,121,100,21,21)"),
                           {Value(QDate(2023, 11, 20)), Value(QDate(2023, 11, 20))});
    test::writeFixtureRows(db(),
                           QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,"
                                          "MedioPago,Cuenta) VALUES('S',?,'CA-V2','000078',1,?,50,'T','Banco')"),
                           {Value(QDate(2023, 11, 20)), Value(QDate(2023, 12, 1))});
    const std::optional<books::Invoice> carried =
        books::readInvoice(db(), valueOf(QStringLiteral("SELECT rowid FROM LibroIva WHERE NumDoc='CA-V2'")).toLongLong());
    ASSERT_TRUE(carried.has_value());
    // Payments fall on 1 March 2024 and the days after, all within this year, so only their sums
    // decide.
    const auto paidOn = [](books::Invoice r, std::initializer_list<qint64> cents) {
        int day = 1;
        for (qint64 c : cents)
            r.payments << books::Payment{QDate(2024, 3, day++), Amount::fromCents(c), QStringLiteral("T"), QStringLiteral("Banco")};
        return r;
    };
    books::Invoice cash = bookInvoice("S", "N-2", 10000);
    cash.claveRegimen = QStringLiteral("07");
    // A base of -100.00 gives a total of -121.00.
    books::Invoice credit = bookInvoice("S", "N-3", -10000);
    credit.claveRegimen = QStringLiteral("07");
    // 60.00 + 61.01 is one cent beyond 121.00. The carried invoice's 72.00 plus the stored 50.00
    // makes 122.00 against 71.00 left. A refund of -130.00 passes -121.00 on the negative side.
    // Each text names what is left before the new payments.
    const struct {
        const char* name;
        books::Invoice invoice;
        QString refusal;  // empty: saved
    } cases[] = {
        {"paid twice in full", paidOn(cash, {12100, 12100}),
         QStringLiteral("Los pagos de la factura N-2 suman 242,00 y su total es 121,00: quedan por pagar 121,00.")},
        {"paid one cent beyond", paidOn(cash, {6000, 6101}),
         QStringLiteral("Los pagos de la factura N-2 suman 121,01 y su total es 121,00: quedan por pagar 121,00.")},
        {"carried over, paid beyond what the previous year left", paidOn(*carried, {7200}),
         QStringLiteral("Los pagos de la factura CA-V2 suman 122,00 y su total es 121,00: quedan por pagar 71,00.")},
        {"credit note refunded beyond its total", paidOn(credit, {-13000}),
         QStringLiteral("Los pagos de la factura N-3 suman -130,00 y su total es -121,00: quedan por pagar -121,00.")},
        {"paid exactly in two", paidOn(cash, {6000, 6100}), {}},
    };
    for (const auto& c : cases) {
        // A snapshot per case, since the last case does save.
        const QString before = contents();
        books::Invoice r = c.invoice;
        const Outcome out = VatInvoiceSave(*company).Save(r, {});
        EXPECT_EQ(out.text(), c.refusal) << c.name;
        // A refusal leaves the file as it was; the exact payment is saved.
        if (!c.refusal.isEmpty())
            EXPECT_EQ(contents(), before) << c.name;
        else
            EXPECT_TRUE(out.isDone()) << c.name;
    }
    expectSoundBooks();
}

}  // namespace
}  // namespace lodrix::test
