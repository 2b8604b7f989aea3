/*
 * Checks that a failed save or a refused edit of a journal entry leaves both the database and the
 * EntryModel exactly as they were. injectFailure adds a temporary SQLite trigger that counts
 * matching rows in a temp table and aborts once the count reaches nth. modelText flattens the
 * model's state and lines into one string, so the state before and after a failed save can be
 * compared. The first test replays one pending save against a series of injected failures. The
 * other tests cover an invoice whose row was removed, a read-only user, and a date outside the
 * fiscal year.
 */
#include "bookguard.h"
#include "journalfixture.h"

namespace lodrix::test {
namespace {

class SaveFailureTest : public JournalFixture {
protected:
    // Makes the n-th statement of that kind on the table fail.
    void injectFailure(const char* event, const char* table, int nth)
    {
        // The counter is reset to zero on every call, so each injection counts from scratch; IF
        // NOT EXISTS lets the table outlive earlier injections.
        db().ExecuteScript(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS hits(n INTEGER);"
                                          "DELETE FROM hits; INSERT INTO hits VALUES(0);"));
        // SQLite triggers fire once per row, so nth counts rows rather than statements: with
        // INSERT on Diario and nth 3, two rows go in and the third aborts the statement, failing
        // the save.
        db().Execute(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE %1 ON %2 BEGIN "
                                    "UPDATE hits SET n=n+1; "
                                    "SELECT RAISE(ABORT,'fallo inyectado') WHERE (SELECT n FROM hits)>=%3; END")
                         .arg(QString::fromLatin1(event), QString::fromLatin1(table))
                         .arg(nth));
    }
    // The trigger must be dropped before the next injectFailure call, because CREATE TEMP TRIGGER
    // without IF NOT EXISTS fails if a trigger named injected already exists.
    void removeFailure() { db().Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.injected")); }

    static QString modelText(const EntryModel& m)
    {
        // The format is asiento/nRegistroDatos/count of aBorrados/M or -, followed by
        // Apunte:RowId:*or.:VAT rowId and registro (or -) for each line, for example "000001/0/1/M
        // 000001:7:*:-".
        QString t = m.state().asiento + QLatin1Char('/') + QString::number(m.state().nRegistroDatos)
                    + QLatin1Char('/') + QString::number(m.state().aBorrados.size()) + QLatin1Char('/')
                    + (m.lModificado() ? QLatin1Char('M') : QLatin1Char('-'));
        for (const JournalLine& l : m.lines())
            t += QLatin1Char(' ') + l.Apunte + QLatin1Char(':') + QString::number(l.RowId) + QLatin1Char(':')
                 + (l.modif ? QLatin1Char('*') : QLatin1Char('.')) + QLatin1Char(':')
                 + (l.iva ? QString::number(l.iva->rowId) + l.iva->registro : QStringLiteral("-"));
        return t;
    }
};

TEST_F(SaveFailureTest, AFailureAtAnyStepLeavesTablesAndModelAsTheyWere)
{
    // A stored entry with a cash-basis invoice and a bill on a plain line.
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    ScriptedForms forms;
    forms.invoices.enqueue(cashInvoice("C-1", {12100}));
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Iva(0, 1, forms, a); }).isDone());
    addLine(m, "4000000001", "D", 5000, "Pago");
    addLine(m, "5720000000", "H", 5000, "Pago");
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    // Stores a bill tied to apunte 000010 and marks that line's Enlace, so the reload on the next
    // lines sees the line as linked to the bill.
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,FAsiento,Asiento,Apunte,Importe) "
                       "VALUES('P',?,'C-1','1',?,?,'000010',50)"),
        {Value(day(3, 1)), Value(day(3, 1)), Value(m.state().asiento)});
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Enlace=' C P' WHERE Apunte='000010'"));
    m.Load();
    expectSoundBooks();

    // Changes touching every step: a removed line with its bill, an inserted
    // line that renumbers the invoice's lines, a changed line, a new invoice.
    prompts.answers << 0 << 0;
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.BorraLin(4, forms, a); }).isDone());  // the bank line with the bill, which is deleted with it
    addLine(m, "5720000000", "H", 5000, "Pago por banco");
    insertLine(m, 0, "6000000000", "D", 0);
    LineCells c = m.LineasEditing(4);
    c.concepto = QStringLiteral("Pago a L'Olivar");
    m.SaveLin(4, 0, c);
    forms.invoices.enqueue(invoice("R", "V-1", 1000, 210, 1210));
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Iva(m.lineCount(), 1, forms, a); }).isDone());
    ASSERT_TRUE(m.isBalanced());

    // Both snapshots are taken after every edit, so each failed save must restore these exact
    // texts, including the pending modifications.
    const QString before = contents();
    const QString modelBefore = modelText(m);
    struct Injection {
        const char* event;
        const char* table;
        int nth;
    };
    // A later nth, such as INSERT Diario 3 or 5, fails after earlier rows of the same save were
    // already written, which checks that partial work is rolled back.
    const QList<Injection> injections = {
        {"INSERT", "Log", 1},          {"INSERT", "RegistroDatos", 1}, {"DELETE", "Diario", 1},
        {"DELETE", "Cartera", 1},      {"UPDATE", "Diario", 1},        {"UPDATE", "Diario", 2},
        {"INSERT", "Diario", 1},       {"INSERT", "Diario", 3},        {"UPDATE", "LibroIva", 1},
        {"INSERT", "LibroIva", 1},     {"INSERT", "PagosIva", 1},      {"INSERT", "Diario", 5},
    };
    for (const Injection& i : injections) {
        SCOPED_TRACE(std::string(i.event) + " " + i.table + " " + std::to_string(i.nth));
        injectFailure(i.event, i.table, i.nth);
        EXPECT_FALSE(showOutcome(m.BtnSaveClick()));
        removeFailure();
        EXPECT_EQ(contents(), before);
        EXPECT_EQ(modelText(m), modelBefore);
        EXPECT_EQ(prompts.messages.last(), QStringLiteral("El asiento no ha sido guardado."));
    }
    // With no trigger left, the same pending save goes through: the bill is gone and both invoices
    // are in LibroIva.
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    EXPECT_EQ(count(QStringLiteral("Cartera")), 0);
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 2);
    expectSoundBooks();
}

TEST_F(SaveFailureTest, AHeldInvoiceWhoseRowIsGoneFailsTheSave)
{
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    ScriptedForms forms;
    forms.invoices.enqueue(invoice("R", "F-3", 10000, 2100, 12100));
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Iva(0, 1, forms, a); }).isDone());
    ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
    // Flagging the line and the model as modified forces a rewrite, and deleting LibroIva leaves
    // the invoice the model holds without its row.
    m.lines()[0].modif = true;
    m.setModificado(true);
    test::writeFixtureRows(db(), QStringLiteral("DELETE FROM LibroIva"));
    const QString before = contents();
    EXPECT_FALSE(showOutcome(m.BtnSaveClick()));
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(m.lModificado());
}

TEST_F(SaveFailureTest, ReadOnlyUserChangesNothing)
{
    const QString asiento = saveSimpleEntry(day(3, 1), 1000);
    EntryModel m(*company);
    m.Load(day(3, 1), asiento);
    // Read-only is switched on after Load, so every later call works on an entry that is already
    // loaded.
    company->setReadOnly(true);
    ScriptedForms forms;
    const QString before = contents();
    EXPECT_EQ(m.EditLin(0, false, false, forms), EntryModel::EditAnswer::Refuse);
    EXPECT_FALSE(m.toggle347(0));
    EXPECT_FALSE(runAsking([&](const Answers& a) { return m.BorraLin(0, forms, a); }).isDone());
    EXPECT_FALSE(runAsking([&](const Answers& a) { return m.Iva(0, 0, forms, a); }).isDone());
    m.setModificado(true);
    EXPECT_FALSE(showOutcome(m.BtnSaveClick()));
    EXPECT_FALSE(runAsking([&](const Answers& a) { return m.Borrar(a); }).isDone());
    EXPECT_FALSE(showOutcome(m.Copiar(day(4, 1))));
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(prompts.questions.isEmpty());
}

TEST_F(SaveFailureTest, AnEntryOutsideTheFiscalYearIsNotEdited)
{
    EntryModel m(*company);
    m.Load(QDate(2025, 1, 2), QStringLiteral("??????"));
    ScriptedForms forms;
    EXPECT_EQ(m.EditLin(0, true, false, forms), EntryModel::EditAnswer::Refuse);
    m.Load(day(3, 1), QStringLiteral("??????"));
    // The same call on a day(3, 1) entry is allowed, so the earlier refusal comes from the 2025
    // date alone.
    EXPECT_EQ(m.EditLin(0, true, false, forms), EntryModel::EditAnswer::Edit);
}

}  // namespace
}  // namespace lodrix::test
