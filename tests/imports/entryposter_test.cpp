/*
 * Drives the entry poster directly through the fixture's post(), feeding it entries built in
 * memory from line() and invoiceLine(). Each test checks the journal lines, VAT book rows, audit
 * rows and error rows that result. importedInvoice builds a 1 March invoice at 21 % VAT with
 * optional withholding, and lines turns expected strings into a list to compare with entryLines.
 * The tests cover balancing, generated invoice lines, created subaccounts, the year limit, posting
 * a file again, invoices that grow or shrink inside an entry, and failures that must leave the
 * books unchanged.
 */
#include "bookguard.h"
#include "importfixture.h"

#include "platform/error.h"

namespace lodrix::test {
namespace {

class EntryPosterTest : public ImportFixture {
protected:
    // An invoice of 1 March with one VAT line at 21 % (and IRPF at `irpfRate`).
    static books::Invoice importedInvoice(const char* tipo, const char* numDoc, qint64 base, qint64 irpfRate = 0)
    {
        // Amounts are in cents. With base 10000 and irpfRate 15: VAT 2100, withholding 1500, and a
        // total of 10000 + 2100 − 1500 = 10600.
        const Amount b = Amount::fromCents(base);
        const Amount vat = b.percent(21);
        const Amount irpf = b.percent(double(irpfRate));
        books::Invoice r = invoice(tipo, numDoc, base, vat.cents(), (b + vat - irpf).cents(), irpf.cents());
        // The rate is stored as an amount: 15 becomes 1500 cents, that is 15.00.
        r.tipoIrpf = Amount::fromCents(irpfRate * 100);
        // The withholding base is set only when there is a rate, so a zero rate leaves an empty
        // Amount.
        r.baseIrpf = irpfRate ? b : Amount();
        return r;
    }
    static QStringList lines(std::initializer_list<const char*> texts)
    {
        QStringList l;
        // Read as UTF-8, so expected texts with accents compare correctly.
        for (const char* t : texts)
            l << QString::fromUtf8(t);
        return l;
    }
};

TEST_F(EntryPosterTest, AnUnbalancedEntryIsBalancedOnPendingItems)
{
    // 100.00 debit against 90.00 credit.
    post({{line(day(3, 1), "6000000000", "D", 10000), line(day(3, 1), "5720000000", "H", 9000)}});
    EXPECT_EQ(entryLines(day(3, 1), QStringLiteral("000001")),
              lines({"6000000000 D 100.00", "5720000000 H 90.00", "5550000000 H 10.00"}));
    // The balancing line is the third: 000006, since lines count 000002, 000004, 000006.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Concepto||'|'||Apunte FROM Diario WHERE Cuenta='5550000000'")),
              QStringLiteral("¡Descuadre!|000006"));
    EXPECT_EQ(errorTexts(),
              lines({"1 Asiento descuadrado. Se ha cuadrado el asiento con un apunte provisional."}));
    // One audit row for the entry, keyed by date and entry number.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Op||' '||Tabla||' '||Registro FROM RegistroDatos")),
              QStringLiteral("New Diario* 01/03/2024,000001"));
}

TEST_F(EntryPosterTest, GeneratedInvoiceLines)
{
    struct Case {
        const char* name;
        books::Invoice invoice;
        QStringList expected;
    };
    // Issued with 15 % withholding: the customer is charged 121, then 4730 D 15 against the
    // customer H 15.
    books::Invoice withIrpf = importedInvoice("R", "V-2", 10000, 15);
    books::Invoice reverse = importedInvoice("S", "C-1", 10000);
    // Reverse charge with a total equal to the base: VAT is both borne (4720 D) and owed (4770 H),
    // and the supplier gets 100.
    reverse.isp = QStringLiteral("S");
    reverse.totalFact = Amount::fromCents(10000);
    // A negative base swaps the sides of every generated line.
    books::Invoice creditNote = importedInvoice("R", "V-3", -10000);
    books::Invoice wrongTotal = importedInvoice("S", "C-2", 10000);
    // A total of 999.99 is ignored: the supplier line is base plus VAT, 121.
    wrongTotal.totalFact = Amount::fromCents(99999);
    books::Invoice issuedIntra = importedInvoice("R", "V-4", 10000);
    // Book U: the lines match a plain issued invoice, with no self-assessed VAT.
    issuedIntra.libro = QStringLiteral("U");
    const QList<Case> cases = {
        {"issued", importedInvoice("R", "V-1", 10000),
         lines({"7000000000 H 100.00", "4770000000 H 21.00", "4300000001 D 121.00"})},
        {"issued with IRPF", withIrpf,
         lines({"7000000000 H 100.00", "4770000000 H 21.00", "4300000001 D 121.00", "4730000000 D 15.00",
                "4300000001 H 15.00"})},
        {"received, reverse charge", reverse,
         lines({"6000000000 D 100.00", "4720000000 D 21.00", "4770000000 H 21.00", "4000000001 H 100.00"})},
        {"credit note", creditNote, lines({"7000000000 D 100.00", "4770000000 D 21.00", "4300000001 H 121.00"})},
        {"a wrong total in the file", wrongTotal,
         lines({"6000000000 D 100.00", "4720000000 D 21.00", "4000000001 H 121.00"})},
        {"issued intra-EU: no self-assessed VAT", issuedIntra,
         lines({"7000000000 H 100.00", "4770000000 H 21.00", "4300000001 D 121.00"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so each case's error check sees only its own rows.
        errors.clear();
        // Received invoices are posted on the debit side, issued ones on the credit side.
        post({{invoiceLine(c.invoice, c.invoice.isReceived() ? "D" : "H")}});
        // Each case posts a new entry; the highest number is the one just posted.
        const QString asiento = valueOf(QStringLiteral("SELECT Max(Asiento) FROM Diario"));
        EXPECT_EQ(entryLines(day(3, 1), asiento), c.expected);
        EXPECT_TRUE(errors.isEmpty()) << errorTexts().join(u'\n').toStdString();
        // Joins the book row to the journal line it points at, which must be the entry's first
        // line (000002) with link "I <tipo> ".
        const Row row = db().QueryRow(QStringLiteral("SELECT d.Asiento,d.Apunte,d.Enlace FROM LibroIva l JOIN Diario d ON "
                                                     "d.Fecha=l.FAsiento AND d.Asiento=l.Asiento AND "
                                                     "d.Apunte=l.Apunte WHERE l.NumDoc=?"),
                                      {Value(c.invoice.numDoc)});
        ASSERT_EQ(row.size(), 3);
        EXPECT_EQ(row.at(0).toText(), asiento);
        EXPECT_EQ(row.at(1).toText(), QStringLiteral("000002"));
        EXPECT_EQ(row.at(2).toText(), QStringLiteral("I ") + c.invoice.tipo + QLatin1Char(' '));
        // The books must stay consistent after every case, not only at the end.
        expectSoundBooks();
    }
    // The customer line carries the customer's 347 mark; the book's columns.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Ctrl347,'') FROM Diario WHERE Cuenta='4300000001' AND "
                                     "NumDoc='V-1'")),
              QStringLiteral("S"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Libro||Intracomun||ClaveFactura||ClaveRegimen||Registro FROM LibroIva "
                                     "WHERE NumDoc='C-1'")),
              QStringLiteral("RF101000001"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Libro||Intracomun||ClaveRegimen||Registro FROM LibroIva "
                                     "WHERE NumDoc='V-4'")),
              QStringLiteral("US09"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT count(*) FROM RegistroDatos WHERE Op='New' AND Tabla='LibroIva*' AND "
                                     "Registro='R,01/03/2024,V-1'")),
              QStringLiteral("1"));
}

TEST_F(EntryPosterTest, LowerCaseInvoicesPostTheFileLines)
{
    // The file's own lines, up to the one with the number; with the flag
    // false nothing is generated, without it the VAT and supplier lines are.
    books::Invoice given = importedInvoice("S", "C-1", 10000);
    // The file's first line, with its amount set and its number cleared.
    ImportedLine first = invoiceLine(given, "D", true);
    first.debe = eur(10000);
    first.numDoc.clear();
    ImportedLine vat = line(day(3, 1), "4720000000", "D", 2100);
    vat.tipo = QStringLiteral("s");
    ImportedLine supplier = line(day(3, 1), "4000000001", "H", 12100);
    supplier.tipo = QStringLiteral("s");
    supplier.numDoc = QStringLiteral("C-1");
    // generate false on the line carrying the number: the three file lines are posted as they are.
    supplier.generate = false;
    post({{first, vat, supplier}});
    EXPECT_EQ(entryLines(day(3, 1), QStringLiteral("000001")),
              lines({"6000000000 D 100.00", "4720000000 D 21.00", "4000000001 H 121.00"}));
    // Every line of the entry gets the lower-case link and the number C-1, including the first
    // line, which had none.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Enlace||'|'||NumDoc,';') FROM Diario")),
              QStringLiteral("i S |C-1;i S |C-1;i S |C-1"));

    books::Invoice generated = importedInvoice("S", "C-2", 20000);
    ImportedLine purchase1 = line(day(3, 2), "6000000000", "D", 25000);
    purchase1.tipo = QStringLiteral("s");
    // The invoice is attached to the first line; base 200.00.
    purchase1.iva = std::make_shared<books::Invoice>(generated);
    ImportedLine purchase2 = line(day(3, 2), "6000000000", "D", -5000);  // a negative debit is a credit
    purchase2.tipo = QStringLiteral("s");
    purchase2.numDoc = QStringLiteral("C-2");
    // Here the number comes with generation on, so VAT 42 and supplier 242 are added after the
    // file's two lines.
    post({{purchase1, purchase2}});
    EXPECT_EQ(entryLines(day(3, 2), QStringLiteral("000001")),
              lines({"6000000000 D 250.00", "6000000000 H 50.00", "4720000000 D 42.00", "4000000001 H 242.00"}));
    EXPECT_EQ(errorTexts(), QStringList());
}

TEST_F(EntryPosterTest, MissingSubaccountsAreCreated)
{
    books::Invoice r = importedInvoice("R", "V-1", 10000);
    r.cliProv = QStringLiteral("4300000099");
    ImportedLine sale = invoiceLine(r);
    // Error rows are prefixed with fileLine, so this one is numbered 3.
    sale.fileLine = 3;
    post({{line(day(3, 1), "5720000077", "D", 100), line(day(3, 1), "7000000000", "H", 100)}, {sale}});
    EXPECT_EQ(errorTexts(), lines({"1 No existe la subcuenta 5720000077. Se ha creado una subcuenta vacía. *",
                                   "3 No existe la subcuenta 4300000099. Se ha creado una subcuenta vacía. *"}));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Codigo||'|'||Titulo||'|'||Tipo||'|'||Ctrl347,';') FROM "
                                     "Subcuentas WHERE Titulo LIKE '?%'")),
              QStringLiteral("5720000077|??????????????????????????????|D|;"
                             "4300000099|??????????????????????????????|D|S"));
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='New' AND Tabla='Subcuentas*'")), 2);
}

TEST_F(EntryPosterTest, AnEntryOutsideTheYearIsSkipped)
{
    // The 31 December 2023 entry falls outside the year; the 1 January one is kept.
    post({{line(QDate(2023, 12, 31), "6000000000", "D", 100), line(QDate(2023, 12, 31), "5720000000", "H", 100)},
          {line(day(1, 1), "6000000000", "D", 200), line(day(1, 1), "5720000000", "H", 200)}});
    EXPECT_EQ(errorTexts(),
              lines({"1 La fecha está fuera del ejercicio contable. No se ha importado este asiento."}));
    EXPECT_EQ(count(QStringLiteral("Diario")), 2);
    // The kept entry takes the first number, 000001; 200 cents show as 2.00.
    EXPECT_EQ(entryLines(day(1, 1), QStringLiteral("000001")),
              lines({"6000000000 D 2.00", "5720000000 H 2.00"}));
}

TEST_F(EntryPosterTest, PostingTheSameFileTwiceReplacesInvoicesInPlace)
{
    // The lambda builds a fresh copy of the same file for each post.
    const auto file = [&] {
        return QList<ImportedLines>{
            {invoiceLine(importedInvoice("R", "V-1", 10000)), line(day(3, 1), "5720000000", "D", 12100, "Cobro"),
             line(day(3, 1), "4300000001", "H", 12100, "Cobro")},
            {invoiceLine(importedInvoice("S", "C-1", 5000), "D")}};
    };
    post(file());
    const QString before = entryLines(day(3, 1), QStringLiteral("000001")).join(u'\n');
    errors.clear();
    post(file());
    EXPECT_EQ(errorTexts(), lines({"1 La factura R 01/03/2024 V-1 ya estaba contabilizada y ha sido sustituida. *",
                                   "4 La factura S 01/03/2024 C-1 ya estaba contabilizada y ha sido sustituida. *"}));
    // The replaced invoice keeps its entry unchanged.
    EXPECT_EQ(entryLines(day(3, 1), QStringLiteral("000001")).join(u'\n'), before);
    // The plain lines again, under a new number; nothing for the invoices.
    EXPECT_EQ(entryLines(day(3, 1), QStringLiteral("000003")),
              lines({"5720000000 D 121.00", "4300000001 H 121.00"}));
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Asiento='000004'")), 0);
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 2);
    // The replaced received invoice keeps its register number.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Registro) FROM LibroIva WHERE Tipo='S'")),
              QStringLiteral("000001"));
    // Unchanged invoices write no change rows.
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='Upd'")), 0);
}

TEST_F(EntryPosterTest, AGrowingInvoiceMovesTheNextInvoiceOfItsEntry)
{
    books::Invoice a = importedInvoice("S", "C-1", 10000);
    books::Invoice b = importedInvoice("S", "C-2", 20000);
    post({{invoiceLine(a, "D"), invoiceLine(b, "D")}});
    // C-2 follows C-1's three lines, so it starts on the fourth line: 000008.
    ASSERT_EQ(valueOf(QStringLiteral("SELECT Apunte FROM LibroIva WHERE NumDoc='C-2'")), QStringLiteral("000008"));

    // Reverse charge and withholding: 3 lines become 6.
    books::Invoice grown = importedInvoice("S", "C-1", 10000, 15);
    grown.isp = QStringLiteral("S");
    post({{invoiceLine(grown, "D")}});
    // C-1 grows from three lines to six, so C-2 now starts on the seventh line, 000014.
    EXPECT_EQ(entryLines(day(3, 1), QStringLiteral("000001")),
              lines({"6000000000 D 100.00", "4720000000 D 21.00", "4770000000 H 21.00", "4000000001 H 100.00",
                     "4751000000 H 15.00", "4000000001 D 15.00", "6000000000 D 200.00", "4720000000 D 42.00",
                     "4000000001 H 242.00"}));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(NumDoc||'@'||Apunte,';') FROM LibroIva")),
              QStringLiteral("C-1@000002;C-2@000014"));
    const QString change = valueOf(QStringLiteral("SELECT Info FROM RegistroDatos WHERE Op='Upd' AND Tabla='Diario*'"));
    // The fourth line is rewritten in place, and its account change is recorded.
    EXPECT_TRUE(change.contains(QStringLiteral("Cuenta: 4000000001 -> 4770000000\r\n"))) << change.toStdString();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Registro FROM RegistroDatos WHERE Op='Upd' AND Tabla='Diario*'")),
              QStringLiteral("01/03/2024,000001"));
    // One book update: the line C-2 points at.
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='Upd' AND Tabla='LibroIva*'")), 1);

    // Shrinking back deletes the surplus lines, each noted.
    errors.clear();
    post({{invoiceLine(a, "D")}});
    EXPECT_EQ(entryLines(day(3, 1), QStringLiteral("000001")),
              lines({"6000000000 D 100.00", "4720000000 D 21.00", "4000000001 H 121.00", "6000000000 D 200.00",
                     "4720000000 D 42.00", "4000000001 H 242.00"}));
    const QString shrunk = db().QueryArray(QStringLiteral("SELECT Info FROM RegistroDatos WHERE Op='Upd' AND "
                                                          "Tabla='Diario*' ORDER BY rowid"))
                               .last()
                               .value(0)
                               .toText();
    // Each deleted line is recorded with its account, side, concept and amounts.
    EXPECT_TRUE(shrunk.contains(QStringLiteral("Borrado: 4751000000,H,Factura C-1,0,15\r\n"))) << shrunk.toStdString();
}

// Invoice C-1 and then the depreciation of an asset in the same entry:
// C-1 imported again with more lines moves the depreciation line, and the
// row that posted it goes with it.
TEST_F(EntryPosterTest, AGrowingInvoiceTakesTheDepreciationRowAlongWithItsLine)
{
    post({{invoiceLine(importedInvoice("S", "C-1", 10000), "D"), line(day(3, 1), "6810000000", "D", 1000),
           line(day(3, 1), "2810000000", "H", 1000)}});
    // An asset whose depreciation line is the fourth line of the entry, 000008.
    db().Execute(QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto) "
                                "VALUES('2130000001','2810000000','6810000000')"));
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO Amortizaciones(CtaInmovilizado,Periodo,Fecha,Asiento,Apunte,Cuota) "
                       "VALUES('2130000001',1,?,'000001','000008',10)"),
        {Value(day(3, 1))});
    expectSoundBooks();

    post({{invoiceLine(importedInvoice("S", "C-1", 10000, 15), "D")}});
    const QString expense = valueOf(QStringLiteral("SELECT Apunte FROM Diario WHERE Cuenta='6810000000'"));
    // Growing C-1 pushes the depreciation line past 000008.
    EXPECT_GT(expense, QStringLiteral("000008"));
    // The depreciation row follows the line it posted.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Apunte FROM Amortizaciones")), expense);
}

TEST_F(EntryPosterTest, QuembraInvoicesAlreadyPostedLeaveTheirEntryOut)
{
    books::Invoice a = importedInvoice("S", "C-1", 10000);
    ImportedLine purchase = invoiceLine(a, "D", true);
    purchase.debe = eur(10000);
    post({{purchase, line(day(3, 1), "4000000001", "H", 10000)}}, ImportLayout::Quembra);
    // With this layout, the two file lines are posted as they are.
    EXPECT_EQ(entryLines(day(3, 1), QStringLiteral("000001")),
              lines({"6000000000 D 100.00", "4000000001 H 100.00"}));
    post({{purchase, line(day(3, 1), "4000000001", "H", 10000)},
          {line(day(3, 1), "6000000000", "D", 100), line(day(3, 1), "5720000000", "H", 100)}},
         ImportLayout::Quembra);
    // The posted invoice is reported, and its entry is skipped rather than replaced.
    EXPECT_EQ(errorTexts(), lines({"1 La factura S 01/03/2024 C-1 ya estaba contabilizada y no se ha importado. *"}));
    // The second entry of the second post takes 000002, so the skipped entry used no number.
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Asiento='000002'")), 2);
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Asiento='000003'")), 0);
}

TEST_F(EntryPosterTest, WhatFailsTheFile)
{
    // An empty control setting, an unbalanced entry without pending-items
    // subaccount, a line number past 999999, a cancel.
    struct Case {
        const char* name;
        const char* setup;
        QList<ImportedLines> file;
        const char* message;
    };
    books::Invoice a = importedInvoice("R", "V-1", 10000);
    const QList<Case> cases = {
        {"no IVAReper", "UPDATE Config SET IVAReper=''", {{invoiceLine(a)}},
         "Falta la subcuenta IVAReper en la configuración de la empresa: la factura no puede contabilizarse."},
        {"no PartPend", "UPDATE Config SET PartPend=''",
         {{line(day(3, 1), "6000000000", "D", 100), line(day(3, 1), "5720000000", "H", 90)}},
         "Falta la subcuenta PartPend en la configuración de la empresa: el asiento descuadrado no puede cuadrarse."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case empties one configuration subaccount and refreshes the cached configuration.
        db().Execute(QString::fromUtf8(c.setup));
        company->configTable()->Refresh();
        try {
            post(c.file);
            ADD_FAILURE() << "posted";
        } catch (const Error& e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(c.message));
        }
        // The error aborts the post, leaving no lines.
        EXPECT_EQ(count(QStringLiteral("Diario")), 0);
        // Both subaccounts are restored, so later cases and the rest of the test post normally.
        db().Execute(QStringLiteral("UPDATE Config SET IVAReper='4770000000',PartPend='5550000000'"));
        company->configTable()->Refresh();
    }

    post({{invoiceLine(a)}});
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Apunte=Apunte+999992"));
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET Apunte='999994'"));
    try {
        // With withholding, the invoice needs five lines; the fourth would be numbered 1000000,
        // past 999999.
        post({{invoiceLine(importedInvoice("R", "V-1", 10000, 15))}});
        ADD_FAILURE() << "posted";
    } catch (const Error& e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("El asiento 01/03/2024 000001 no admite más apuntes: su numeración pasaría de 999999."));
    }

    ImportedLines many;
    // Twelve lines of 1.00, alternating debit and credit, so the entry balances.
    for (int i = 0; i < 12; ++i)
        many << line(day(4, 1), "6000000000", i % 2 ? "H" : "D", 100);
    monitor.cancelAt = 1;
    // The cancel escapes as ImportCancelled, not as Error.
    EXPECT_THROW(post({many}), ImportCancelled);
    EXPECT_EQ(monitor.appended, QStringLiteral(". "));
    EXPECT_EQ(monitor.journal, lines({"La importación ha sido cancelada. No se han importado datos."}));
    // Nothing is posted on 1 April.
    EXPECT_EQ(entryLines(day(4, 1), QStringLiteral("000001")), QStringList());
}

TEST_F(EntryPosterTest, AFailedInsertLeavesNothingOfTheFile)
{
    const auto file = [&] {
        return QList<ImportedLines>{{line(day(3, 1), "6000000000", "D", 100), line(day(3, 1), "5720000099", "H", 100)},
                                    {invoiceLine(importedInvoice("S", "C-1", 5000), "D")}};
    };
    const QString before = contents();
    for (const auto& [table, nth] : std::initializer_list<std::pair<const char*, int>>{
             {"Diario", 1}, {"Diario", 4}, {"Subcuentas", 1}, {"LibroIva", 1}, {"RegistroDatos", 2}}) {
        SCOPED_TRACE(std::string(table) + " " + std::to_string(nth));
        db().ExecuteScript(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS hits(n INTEGER); DELETE FROM hits; "
                                          "INSERT INTO hits VALUES(0);"));
        // Counts inserts into the table in the temporary hits table, and aborts once the count
        // reaches nth.
        db().Execute(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE INSERT ON %1 BEGIN UPDATE hits SET n=n+1; "
                                    "SELECT RAISE(ABORT,'fallo inyectado') WHERE (SELECT n FROM hits)>=%2; END")
                         .arg(QString::fromLatin1(table))
                         .arg(nth));
        EXPECT_THROW(post(file()), Error);
        db().Execute(QStringLiteral("DROP TRIGGER temp.injected"));
        EXPECT_EQ(contents(), before);
        // The subaccount created on the fly is rolled back as well.
        EXPECT_EQ(count(QStringLiteral("Subcuentas"), QStringLiteral("Codigo='5720000099'")), 0);
    }
    errors.clear();
    // Without the trigger, the same file posts its 2 + 3 lines and one book row.
    post(file());
    EXPECT_EQ(count(QStringLiteral("Diario")), 5);
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 1);
}

}  // namespace
}  // namespace lodrix::test
