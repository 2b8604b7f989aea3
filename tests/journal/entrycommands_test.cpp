/*
 * Exercises the journal entry commands of EntryModel against a fixture database: deleting entries
 * with their invoices, bills and closing or depreciation references, copying entries, moving
 * between entries, searching lines, proposing and validating row cells, and reading an invoice
 * back at its line. Most tests save entries through fixture helpers, reload them with Load, run a
 * command, and then count or read rows in Diario, LibroIva, Cartera, Config and the RegistroDatos
 * audit table. Commands that ask questions run through runAsking, which replays answers queued in
 * prompts, and showOutcome reports whether a command succeeded. A fixed clock keeps dates that
 * fall back to today the same on every run.
 */
#include "bookguard.h"
#include "journalfixture.h"

#include "journal/entrycopy.h"
#include "journal/entrysearch.h"
#include "platform/clock.h"

namespace lodrix::test {
namespace {

// Adds a pinned clock and a ScriptedForms queue to JournalFixture, so commands that default to
// today's date or open an invoice form behave the same on every run.
class EntryCommandsTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        // Pinning the clock to 15 June 2024 lets a test assert the date of the fresh entry shown
        // after the last entry is deleted.
        setClockForTesting([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); });
    }
    void TearDown() override
    {
        // Passing an empty function drops the pinned time before the base teardown, so it does not
        // outlast this test.
        setClockForTesting({});
        JournalFixture::TearDown();
    }
    QString saveInvoiceEntry(EntryModel& m, const books::Invoice& r, const QDate& date = QDate(2024, 3, 1))
    {
        m.Load(date, QStringLiteral("??????"));
        forms.invoices.enqueue(r);
        EXPECT_TRUE(runAsking([&](const Answers& a) { return m.Iva(0, 1, forms, a); }).isDone());
        EXPECT_TRUE(showOutcome(m.BtnSaveClick(true)));
        return m.state().asiento;
    }
    // Canned form results; saveInvoiceEntry queues an invoice here and Iva receives it through the
    // forms argument.
    ScriptedForms forms;
};

// nextDocumentNumber appends 'A' after a digit, steps a trailing capital on, turns a trailing 'Z'
// into 'AA', and gives 'A' for an empty number. '12a' becomes '12aA', so a lowercase final letter
// is not stepped.
TEST(NextDocumentNumber, LettersFollowOn)
{
    const QList<std::pair<const char*, const char*>> cases = {
        {"F-12", "F-12A"}, {"F-12A", "F-12B"}, {"F-12Y", "F-12Z"}, {"F-12Z", "F-12AA"}, {"", "A"}, {"12a", "12aA"}};
    for (const auto& [from, to] : cases)
        EXPECT_EQ(nextDocumentNumber(QString::fromLatin1(from)), QString::fromLatin1(to)) << from;
}

// The cash-basis invoice brings LibroIva and PagosIva rows with it; all of them go, and the audit
// keeps each deleted journal line as account, D/H side, concept and the two amounts, one per
// CRLF-separated line.
TEST_F(EntryCommandsTest, DeletingAnEntryWithACashBasisInvoiceRemovesEverythingWithAudit)
{
    const books::Invoice cash = cashInvoice("CB-1", {12100});
    EntryModel m(*company);
    const QString asiento = saveInvoiceEntry(m, cash);
    const QString other = saveSimpleEntry(day(3, 2), 500);
    // Emptying the audit table first leaves the later RegistroDatos checks seeing only rows
    // written by this delete.
    db().Execute(QStringLiteral("DELETE FROM RegistroDatos"));
    m.Load(day(3, 1), asiento);

    // No answers are queued, and the delete still completes, so both confirmation questions take
    // the answer that lets it go on.
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Borrar(a); }).isDone());
    EXPECT_EQ(prompts.questions.mid(0, 2), (QStringList{"¿Desea eliminar completamente este asiento?", "¿Está seguro?"}));
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Asiento='") + asiento + QStringLiteral("' AND Fecha=")
                                                  + QString::number(45352)),
              0);
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 0);
    EXPECT_EQ(count(QStringLiteral("PagosIva")), 0);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Info FROM RegistroDatos WHERE Tabla='Diario' AND Op='Del'")),
              QStringLiteral("6000000000,D,Factura CB-1,100,0\r\n4720000000,D,Factura CB-1,21,0\r\n"
                             "4000000001,H,Factura CB-1,0,121"));
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Tabla='LibroIva' AND Op='Del' AND "
                                                                    "Registro='S,01/03/2024,CB-1'")),
              1);
    // The window goes on with the next entry.
    EXPECT_EQ(m.state().fecha, day(3, 2));
    EXPECT_EQ(m.state().asiento, other);
    expectSoundBooks();

    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Borrar(a); }).isDone());
    EXPECT_EQ(m.state().fecha, QDate(2024, 6, 15));  // nothing left: a new entry of today
    EXPECT_EQ(m.state().asiento, QStringLiteral("??????"));
}

TEST_F(EntryCommandsTest, DeletingAnEntryDeclinedOrWithBillsKeptUnlinksThem)
{
    const QString asiento = saveSimpleEntry(day(3, 1), 5000);
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,FAsiento,Asiento,Apunte,Importe) "
                       "VALUES('P',?,'D-1','1',?,?,'000004',50)"),
        {Value(day(3, 1)), Value(day(3, 1)), Value(asiento)});
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Enlace=' C P' WHERE Apunte='000004'"));
    EntryModel m(*company);
    m.Load(day(3, 1), asiento);
    prompts.answers << 1;
    // Answering 1 to the first question declines, so the command is not done and both journal
    // lines remain.
    EXPECT_FALSE(runAsking([&](const Answers& a) { return m.Borrar(a); }).isDone());
    EXPECT_EQ(count(QStringLiteral("Diario")), 2);

    prompts.answers << 0 << 0 << 1;  // yes, sure, keep the bills
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Borrar(a); }).isDone());
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
    // The kept bill survives with its entry date, entry number and line number cleared.
    EXPECT_EQ(count(QStringLiteral("Cartera"), QStringLiteral("FAsiento IS NULL AND Asiento='' AND Apunte=''")), 1);
    expectSoundBooks();
}

// Deleting the entry named by AsientoCierre clears only that reference; AsientoPYG keeps its own
// value.
TEST_F(EntryCommandsTest, DeletingTheClosingEntryClearsItsReference)
{
    const QString asiento = saveSimpleEntry(QDate(2024, 12, 31), 900);
    db().Execute(QStringLiteral("UPDATE Config SET FechaCierre=?,AsientoCierre=?,AsientoPYG='000009'"),
                 {Value(QDate(2024, 12, 31)), Value(asiento)});
    EntryModel m(*company);
    m.Load(QDate(2024, 12, 31), asiento);
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Borrar(a); }).isDone());
    EXPECT_EQ(valueOf(QStringLiteral("SELECT AsientoCierre FROM Config")), QString());
    EXPECT_EQ(valueOf(QStringLiteral("SELECT AsientoPYG FROM Config")), QStringLiteral("000009"));
}

// Removing both lines and saving empties the depreciation entry. That clears AsientoAmort both in
// Config and in what company->config returns, cuts period 2's link and amount to '/0', and sets
// the asset's Acumulado back by that period's 12: 22 minus 12 gives 10.
TEST_F(EntryCommandsTest, EmptyingTheDepreciationEntryResetsItsSchedule)
{
    const QString asiento = saveSimpleEntry(QDate(2024, 12, 31), 1200);
    db().Execute(QStringLiteral("UPDATE Config SET FechaCierre=?,AsientoAmort=?"), {Value(QDate(2024, 12, 31)),
                                                                                 Value(asiento)});
    db().Execute(QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,Acumulado) VALUES('2170000001',22)"));
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO Amortizaciones(CtaInmovilizado,Periodo,Fecha,Asiento,Apunte,Cuota,"
                       "Amortizado) VALUES('2170000001',1,?,'000077','000002',10,10),"
                       "('2170000001',2,?,?,'000002',12,12)"),
        {Value(QDate(2023, 12, 31)), Value(QDate(2024, 12, 31)), Value(asiento)});
    EntryModel m(*company);
    m.Load(QDate(2024, 12, 31), asiento);
    // Removing the higher index first leaves index 0 still pointing at the remaining line.
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.BorraLin(1, forms, a); }).isDone());
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.BorraLin(0, forms, a); }).isDone());
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT AsientoAmort FROM Config")), QString());
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Acumulado FROM Inmovilizado")), QStringLiteral("10"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Asiento||'/'||Amortizado FROM Amortizaciones WHERE Periodo=2")),
              QStringLiteral("/0"));
    EXPECT_EQ(company->config(QStringLiteral("AsientoAmort")).toText(), QString());
}

// The copy gets a new entry number on the new date, and every line carries F-12A from
// nextDocumentNumber together with its own LibroIva row. The source entry, its F-12 invoice and
// its bill stay as they were, and the copy carries no bill, so Cartera still holds one row.
TEST_F(EntryCommandsTest, CopyingAnEntryCopiesItsInvoiceUnderTheNextNumber)
{
    books::Invoice issued = invoice("R", "F-12", 10000, 2100, 12100);
    EntryModel m(*company);
    const QString source = saveInvoiceEntry(m, issued);
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,FAsiento,Asiento,Apunte,Importe) "
                       "VALUES('C',?,'F-12','1',?,?,'000006',121)"),
        {Value(day(3, 1)), Value(day(3, 1)), Value(source)});
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Enlace='ICRC' WHERE Apunte='000006'"));
    m.Load(day(3, 1), source);
    const QStringList sourceLines = storedNumbers(day(3, 1), source);

    EXPECT_FALSE(showOutcome(m.Copiar(QDate(2025, 1, 2))));  // outside the fiscal year
    ASSERT_TRUE(showOutcome(m.Copiar(day(4, 7))));
    EXPECT_EQ(m.state().fecha, day(4, 7));
    EXPECT_EQ(m.state().asiento, QStringLiteral("000001"));
    ASSERT_EQ(m.lineCount(), 3);
    for (const JournalLine& l : m.lines()) {
        EXPECT_EQ(l.NumDoc, QStringLiteral("F-12A"));
        EXPECT_EQ(l.link(LinkPart::BillMark), QLatin1Char(' '));  // no bill on the copy
    }
    EXPECT_EQ(count(QStringLiteral("LibroIva"), QStringLiteral("NumDoc='F-12A' AND Apunte='000002'")), 1);
    EXPECT_EQ(count(QStringLiteral("LibroIva"), QStringLiteral("NumDoc='F-12'")), 1);
    EXPECT_EQ(count(QStringLiteral("Cartera")), 1);
    EXPECT_EQ(storedNumbers(day(3, 1), source), sourceLines);
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("NumDoc='F-12'")), 3);
    // The audit row names the copy by its date and entry number.
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='New' AND Tabla='Diario' AND "
                                                                    "Registro='07/04/2024,000001'")),
              1);
    expectSoundBooks();
}

// Each received invoice holds its own Registro number: the source keeps 000001 and the copy takes
// 000002.
TEST_F(EntryCommandsTest, CopiedReceivedInvoiceGetsItsOwnRegisterNumber)
{
    EntryModel m(*company);
    saveInvoiceEntry(m, invoice("S", "P-4", 10000, 2100, 12100));
    ASSERT_TRUE(showOutcome(m.Copiar(day(3, 1))));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(NumDoc||':'||Registro,' ') FROM LibroIva")),
              QStringLiteral("P-4:000001 P-4A:000002"));
    expectSoundBooks();
}

// A single debit line with no credit leaves the entry unbalanced, so Copiar fails and nothing
// reaches Diario.
TEST_F(EntryCommandsTest, UnbalancedEntriesAreNotCopied)
{
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    addLine(m, "6000000000", "D", 100);
    EXPECT_FALSE(showOutcome(m.Copiar(day(3, 2))));
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
}

// Entries are walked in date then number order across days. At either end the call returns false
// and the model stays where it is. With true, Siguiente goes from a past b straight to c, while
// Anterior(true) from b lands on a, which is both the previous and the first entry.
TEST_F(EntryCommandsTest, NextAndPreviousEntries)
{
    const QString a = saveSimpleEntry(day(3, 1), 100);
    const QString b = saveSimpleEntry(day(3, 1), 200);
    const QString c = saveSimpleEntry(day(3, 5), 300);
    EntryModel m(*company);
    m.Load(day(3, 1), a);
    ASSERT_TRUE(m.Siguiente());
    EXPECT_EQ(m.state().asiento, b);
    ASSERT_TRUE(m.Siguiente());
    EXPECT_EQ(m.state().fecha, day(3, 5));
    EXPECT_FALSE(m.Siguiente());
    EXPECT_EQ(m.state().asiento, c);
    ASSERT_TRUE(m.Anterior());
    EXPECT_EQ(m.state().asiento, b);
    ASSERT_TRUE(m.Anterior(true));
    EXPECT_EQ(m.state().asiento, a);
    EXPECT_FALSE(m.Anterior());
    ASSERT_TRUE(m.Siguiente(true));
    EXPECT_EQ(m.state().fecha, day(3, 5));
}

TEST_F(EntryCommandsTest, SearchFindsLinesInJournalOrder)
{
    const QString a = saveSimpleEntry(day(3, 1), 100);
    const QString b = saveSimpleEntry(day(3, 1), 25000);
    saveSimpleEntry(day(4, 1), 25000);
    EntryModel m(*company);
    m.Load(day(6, 1), QStringLiteral("??????"));

    SearchCriteria c;
    c.desdeImporte = eur(20000);
    c.contiene = QStringLiteral("ínea");  // the concept is "Línea": matched without regard to case
    EXPECT_EQ(search([&](Outcome& f) { return m.Buscar(c, f); }), std::optional<QString>(QStringLiteral("000002")));
    EXPECT_EQ(m.state().asiento, b);
    EXPECT_EQ(search([&](Outcome& f) { return m.BuscarSiguiente(QStringLiteral("000002"), f); }), std::optional<QString>(QStringLiteral("000004")));
    EXPECT_EQ(search([&](Outcome& f) { return m.BuscarSiguiente(QStringLiteral("000004"), f); }), std::optional<QString>(QStringLiteral("000002")));
    EXPECT_EQ(m.state().fecha, day(4, 1));
    // Nothing follows the last match, so the search returns nothing and shows the no-more message
    // rather than the none-found one.
    EXPECT_FALSE(search([&](Outcome& f) { return m.BuscarSiguiente(QStringLiteral("000004"), f); }));
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("No se han encontrado más registros."));

    c = {};
    c.desdeCuenta = QStringLiteral("7");
    EXPECT_FALSE(search([&](Outcome& f) { return m.Buscar(c, f); }));
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("No se ha encontrado ningún registro."));
    EXPECT_FALSE(search([&](Outcome& f) { return m.Buscar({}, f); }));  // no field: the journal's first entry
    EXPECT_EQ(m.state().asiento, a);
    EXPECT_EQ(m.state().fecha, day(3, 1));
}

// buildSearch treats % and _ as plain characters. '5%' finds only day 2's 'Descuento 5%', the
// starting text 'pago_' finds 'Pago_5' regardless of case, '_5' finds it too, and a lone backslash
// matches nothing.
TEST_F(EntryCommandsTest, ATypedPercentOrUnderscoreIsLookedForAsItself)
{
    const char* concepts[] = {"Pago 15 euros", "Descuento 5%", "Pago_5"};
    for (int i = 0; i < 3; ++i) {
        saveSimpleEntry(day(3, i + 1), 100);
        test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Concepto=? WHERE Fecha=?"),
                               {Value(QString::fromUtf8(concepts[i])), Value(day(3, i + 1))});
    }
    // As wildcards, each text would first meet "Pago 15 euros" (the 1st).
    struct Case {
        const char* empieza;
        const char* contiene;
        int foundDay;  // 0: none
    } cases[] = {{"", "5%", 2}, {"pago_", "", 3}, {"", "_5", 3}, {"", "\\", 0}};
    for (const Case& c : cases) {
        SearchCriteria criteria;
        criteria.empiezaPor = QString::fromUtf8(c.empieza);
        criteria.contiene = QString::fromUtf8(c.contiene);
        const SearchCondition condition = buildSearch(criteria);
        // Without a start position, findLine returns the first match in journal order.
        const auto first = findLine(db(), condition);
        EXPECT_EQ(first ? first->fecha : QDate(), c.foundDay ? day(3, c.foundDay) : QDate()) << c.empieza << c.contiene;
        if (first) {
            // Starting past the highest possible entry number of that day shows that no later day
            // holds a match either.
            EXPECT_FALSE(findLine(db(), condition, FoundLine{first->fecha, QStringLiteral("999999"), {}}))
                << "only that day's entry holds it";
        }
    }
}

// LineasEditing(1) proposes the balancing row: side H, the same concept, and the 10000 debit as a
// credit. ValidConcepto turns '7' into the description of the concept coded '07' and returns false
// with replaced set. ValidCuenta expands '572.' to 5720000000 and rejects 5730000000, and
// ValidLinea accepts side D with debe 300 but rejects side X.
TEST_F(EntryCommandsTest, NewRowProposalsAndValidators)
{
    db().Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('07','Pago de nóminas')"));
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    addLine(m, "6000000000", "D", 10000, "Compra");
    const LineCells proposed = m.LineasEditing(1);
    EXPECT_EQ(proposed.dh, QStringLiteral("H"));
    EXPECT_EQ(proposed.concepto, QStringLiteral("Compra"));
    EXPECT_EQ(proposed.haber, eur(10000));
    EXPECT_TRUE(proposed.debe.isZero());

    QString conceptText = QStringLiteral("7");
    bool replaced = false;
    EXPECT_FALSE(m.ValidConcepto(conceptText, replaced));
    EXPECT_TRUE(replaced);
    EXPECT_EQ(conceptText, QStringLiteral("Pago de nóminas"));

    QString code = QStringLiteral("572.");
    EXPECT_TRUE(m.ValidCuenta(code, false).accepted);
    EXPECT_EQ(code, QStringLiteral("5720000000"));
    QString missing = QStringLiteral("5730000000");
    EXPECT_FALSE(m.ValidCuenta(missing, false).accepted);

    LineCells cells{QStringLiteral("6000000000"), QStringLiteral("D"), {}, {}, eur(300), {}, {}};
    EXPECT_TRUE(EntryModel::ValidLinea(cells));
    EXPECT_EQ(cells.debe, eur(300));
    cells.dh = QStringLiteral("X");
    EXPECT_FALSE(EntryModel::ValidLinea(cells));
}

TEST_F(EntryCommandsTest, TheInvoiceReadAtItsLineRoundTripsEveryColumn)
{
    books::Invoice r = invoice("S", "RT-1", 10000, 2100, 12100, 1500);
    for (const auto& [field, value] : std::initializer_list<std::pair<const char*, Value>>{
             {"ClaveFactura", Value("F1")}, {"ClaveRegimen", Value("01")}, {"BaseIRPF", Value(100.0)},
             {"TipoIRPF", Value(15)}, {"TipoFacRectif", Value("I")}, {"NumfacRectif", Value("R-9")},
             {"FechaFacRectif", Value(QDate(2024, 2, 2))}, {"BaseFacRectif", Value(5.5)}})
        books::invoiceColumns().column(QString::fromLatin1(field))->set(r, value);
    // 10600 is the 12100 total less the 1500 passed as the last argument.
    r.totalFact = eur(10600);
    EntryModel m(*company);
    const QString asiento = saveInvoiceEntry(m, r);
    books::Invoice loaded =
        books::readInvoiceAt(db(), {day(3, 1), asiento}, QStringLiteral("000002")).value_or(books::Invoice());
    ASSERT_NE(loaded.rowId, 0);
    EXPECT_EQ(loaded.numFacRectif, QStringLiteral("R-9"));
    EXPECT_TRUE(loaded.payments.isEmpty());
    // Marking both the line and the model as modified makes the save treat the reloaded invoice as
    // changed.
    m.lines()[0].iva = loaded;
    m.lines()[0].modif = true;
    m.setModificado(true);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Tabla='LibroIva' AND Op='Upd'")), 0);

    const books::Invoice none =
        books::readInvoiceAt(db(), {day(3, 1), asiento}, QStringLiteral("000004")).value_or(books::Invoice());
    EXPECT_EQ(none.rowId, 0);
    EXPECT_EQ(none.numDoc, QString());
}

}  // namespace
}  // namespace lodrix::test
