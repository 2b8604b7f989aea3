/*
 * Tests checkBookInvariants, which returns one finding per breach found in the stored books. The
 * first test builds sound books: an invoice with its payments, a bill, a loose register row and
 * depreciation rows. It then applies each breach inside its own transaction, collects the findings
 * and rolls back, so every breach starts from the same state. The second test checks that rows
 * carried over from the previous year are left out until their entry date moves into this year.
 */
#include "bookguard.h"
#include "journalfixture.h"

namespace lodrix::test {
namespace {

class InvariantsTest : public JournalFixture {};

TEST_F(InvariantsTest, EachBreachIsFound)
{
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    ScriptedForms forms;
    forms.invoices.enqueue(cashInvoice("K-1", {6000, 6100}));
    ASSERT_TRUE(runAsking([&](const Answers& a) { return m.Iva(0, 1, forms, a); }).isDone());
    addLine(m, "6000000000", "D", 700, "Otro gasto");
    addLine(m, "5720000000", "H", 700, "Otro gasto");
    ASSERT_TRUE(showOutcome(m.BtnSaveClick(true)));
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,FAsiento,Asiento,Apunte,Importe) "
                       "VALUES('P',?,'K-1','1',?,'000001','000010',7)"),
        {Value(day(3, 1)), Value(day(3, 1))});
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Enlace=' C P' WHERE Apunte='000010'"));
    test::writeFixtureRows(
        db(), QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro) VALUES('S',?,'SUELTA','000002')"),
        {Value(day(2, 1))});  // an invoice not posted in the journal
    // A quota posted on the expense line, and a period still to post.
    db().Execute(QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto) "
                                "VALUES('2130000001','2813000001','6000000000')"));
    // Period 1 points at 000008, the 6000000000 line of 7.00, and period 2 has no entry yet.
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO Amortizaciones(CtaInmovilizado,Periodo,Fecha,Asiento,Apunte,Cuota) "
                       "VALUES('2130000001',1,?,'000001','000008',7),('2130000001',2,?,'','',7)"),
        {Value(day(3, 1)), Value(day(12, 31))});
    // The baseline must be sound, so each finding below comes from its own breach alone.
    expectSoundBooks();

    struct Breach {
        const char* change;
        const char* finding;
    };
    // Each change yields exactly one finding containing the text given. For example, crediting
    // 120.99 on 000006 in place of 121.00 leaves a debit of 128.00 against a credit of 127.99.
    const QList<Breach> breaches = {
        {"UPDATE Diario SET Haber=120.99 WHERE Apunte='000006'", "descuadrado: debe 128.00, haber 127.99"},
        {"UPDATE Diario SET Debe=Debe+0.01,Haber=0.01 WHERE Apunte='000002'", "en el debe y en el haber"},
        {"UPDATE Diario SET Apunte='000009' WHERE Apunte='000004'", "no están juntas"},
        {"UPDATE LibroIva SET Apunte='000004' WHERE NumDoc='K-1'", "no apunta a la primera línea"},
        {"UPDATE LibroIva SET Registro='000001' WHERE NumDoc='SUELTA'", "Registro 000001 repetido"},
        {"DELETE FROM PagosIva WHERE Linea=1", "las líneas no son 1..n"},
        {"DELETE FROM Cartera", "marcado en cartera sin efecto"},
        {"UPDATE Diario SET Enlace='' WHERE Apunte='000010'", "apunta a un apunte sin marca de cartera"},
        // A depreciation row left on a line that moved, or on a line gone.
        {"UPDATE Amortizaciones SET Apunte='000010' WHERE Periodo=1",
         "Amortización de 2130000001 periodo 1: apunta a 01/03/2024 000001 000010, de la subcuenta 5720000000"},
        {"UPDATE Amortizaciones SET Apunte='000012' WHERE Periodo=1", "000012, que no existe"},
        // The sums kept per month, changed or lost behind the triggers' back.
        {"UPDATE SaldosMes SET Haber=Haber+1 WHERE Cuenta='5720000000'", "Sumas de la subcuenta 5720000000 en 03/2024"},
        {"DELETE FROM SaldosMes WHERE Cuenta='6000000000'", "las sumas guardadas, debe 0.00, haber 0.00 en 0 apuntes"},
        {"INSERT INTO SaldosMes VALUES('6000000000',202402,1,0,1)", "el diario tiene debe 0.00, haber 0.00 en 0"},
        // A balanced entry of the day before the fiscal year (45291 is 31/12/2023).
        {"INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Debe,Haber) VALUES(45291,'000009','000002','6000000000',"
         "'D',5,0),(45291,'000009','000004','5720000000','H',0,5)",
         "Asiento 31/12/2023 000009: 2 apuntes fuera del ejercicio."},
    };
    for (const Breach& b : breaches) {
        SCOPED_TRACE(b.change);
        db().BeginTrans();
        test::writeFixtureRows(db(), QString::fromUtf8(b.change));
        const QStringList findings = checkBookInvariants(db());
        // Rolling back before the asserts restores the sound state even when this breach's checks
        // fail.
        db().RollBackTrans();
        ASSERT_EQ(findings.size(), 1) << findings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(findings.first().contains(QString::fromUtf8(b.finding))) << findings.first().toStdString();
    }
    expectSoundBooks();
}

// The year-end brings unpaid bills and invoices from the previous fiscal
// year, still pointing at their lines and numbered in the register there.
TEST_F(InvariantsTest, RowsCarriedOverFromThePreviousYearAreNotCheckedAgainstThisJournal)
{
    // The carried rows point at entry 000300 of 2023, which this journal lacks, and share register
    // 000001 with this year's NUEVA.
    const QDate previous(2023, 12, 20);
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,FAsiento,Asiento,Apunte) "
                       "VALUES('S',?,'VIEJA','000001',?,'000300','000002'),('S',?,'NUEVA','000001',NULL,'','')"),
        {Value(previous), Value(previous), Value(day(2, 1))});
    test::writeFixtureRows(
        db(),
        QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,FAsiento,Asiento,Apunte,Importe) "
                       "VALUES('C',?,'VIEJA','1',?,'000300','000002',7)"),
        {Value(previous), Value(previous)});
    // No finding is raised for the rows dated in the previous year.
    expectSoundBooks();
    // Moving the bill's entry date into this year puts it under the checks, and the line it names
    // does not exist in this journal, which gives exactly one finding.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Cartera SET FAsiento=? WHERE NumDoc='VIEJA'"),
                           {Value(day(1, 2))});
    EXPECT_EQ(checkBookInvariants(db()).size(), 1);
}

}  // namespace
}  // namespace lodrix::test
