// The verification engine: each anomaly gives exactly its finding in each
// of the three modes (without corrections, corrected, correction failed),
// the corrections themselves, the right, the cancel and a second run.

#include "bookguard.h"
#include "core/transactionguard.h"
#include "verifyfixture.h"

#include "accounts/charts/pgc2008.h"
#include "journal/vatinvoicesave.h"
#include "listing/recordinglistingsink.h"
#include "platform/progress.h"
#include "yeargen.h"

#include <algorithm>
#include <functional>

namespace lodrix::test {
namespace {

// The three ways each anomaly is run: Plain runs without corrections, Corrected runs with them,
// and Failed also runs with corrections but after blockWrites, so each correction it tries fails.
enum class Mode { Plain, Corrected, Failed };

// One expected finding. An empty text means the run must give no finding at all, and then the
// reference is not checked.
struct Expected {
    const char* text;
    const char* reference;
};

// One anomaly. make damages the fixture's sound books, and each mode has its own expected finding.
struct AnomalyCase {
    const char* name;
    std::function<void(VerifyFixture&)> make;
    Expected plain, corrected, failed;
};

// Parameterised by anomaly and mode, so every entry of kCases runs three times under its own test
// name.
class VerifyAnomaly : public VerifyFixture, public ::testing::WithParamInterface<std::tuple<AnomalyCase, Mode>> {};

// Dates in 2024, the year the fixture's journal and the expected messages (05/03/2024, 28/02/2024)
// are in.
QDate day(int month, int d)
{
    return QDate(2024, month, d);
}

// Each make starts from the fixture's sound books and adds exactly one anomaly. everyAnomaly
// applies most of them together, so a make must not undo another's damage.
const AnomalyCase kCases[] = {
    {"AccountNature",
     [](VerifyFixture& f) {
         // The chart has to be in place first, because the nature check compares the company's
         // accounts with it.
         f.useSmallCompanyChart();
         // Only the account and the nature the chart disagrees with.
         f.sql(QStringLiteral("DELETE FROM Cuentas WHERE Codigo<>'430'"));
         f.sql(QStringLiteral("DELETE FROM Subcuentas"));
         f.sql(QStringLiteral("DELETE FROM Diario"));
         f.sql(QStringLiteral("DELETE FROM LibroIva"));
         // The chart gives 430 the nature D, so storing H yields the single mismatch named in the
         // message.
         f.sql(QStringLiteral("UPDATE Cuentas SET Tipo='H' WHERE Codigo='430'"));
     },
     {"La cuenta 430 tiene el tipo cambiado, H en vez de D", "C430"},
     {"La cuenta 430 tenía el tipo cambiado, H en vez de D, y ha sido corregida", "C430"},
     {"La cuenta 430 tiene el tipo cambiado, H en vez de D, y no se ha podido corregir", "C430"}},
    {"SubaccountNature",
     [](VerifyFixture& f) {
         // As in AccountNature: the subaccount's stored nature is compared with the chart's nature
         // for it.
         f.useSmallCompanyChart();
         // Only the subaccount, with its account and heading, and the
         // nature the chart disagrees with.
         f.sql(QStringLiteral("DELETE FROM Cuentas WHERE Codigo NOT IN ('430','4300')"));
         f.sql(QStringLiteral("DELETE FROM Subcuentas WHERE Codigo NOT IN ('4300000000','4300000001')"));
         f.sql(QStringLiteral("DELETE FROM Diario"));
         f.sql(QStringLiteral("DELETE FROM LibroIva"));
         // Only 4300000001 is changed; 4300000000 stays, so that its account and heading are
         // complete.
         f.sql(QStringLiteral("UPDATE Subcuentas SET Tipo='H' WHERE Codigo='4300000001'"));
     },
     {"La subcuenta 4300000001 tiene el tipo cambiado, H en vez de D", "S4300000001"},
     {"La subcuenta 4300000001 tenía el tipo cambiado, H en vez de D, y ha sido corregida", "S4300000001"},
     {"La subcuenta 4300000001 tiene el tipo cambiado, H en vez de D, y no se ha podido corregir", "S4300000001"}},
    {"InvalidSubaccount",
     [](VerifyFixture& f) {
         // With corrections the subaccount is deleted, so the corrected finding has nothing left
         // to reference and its reference is empty.
         f.sql(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('EUR0000001','Euros','D')"));
     },
     {"La subcuenta EUR0000001 es incorrecta", "SEUR0000001"},
     {"La subcuenta EUR0000001 era incorrecta y ha sido eliminada", ""},
     {"La subcuenta EUR0000001 es incorrecta y no se ha podido eliminar", "SEUR0000001"}},
    {"MissingAccount",
     [](VerifyFixture& f) { f.sql(QStringLiteral("DELETE FROM Cuentas WHERE Codigo='430'")); },
     {"No existe la cuenta 430", ""},
     {"La cuenta 430 no existía y ha sido creada", "C430"},
     {"No existe la cuenta 430 y no se ha podido crear", ""}},
    {"MissingSubaccount",
     [](VerifyFixture& f) {
         // A balanced entry (50.00 against 50.00, in cents) whose first line uses a subaccount
         // that does not exist. Without corrections nothing can be referenced; with them the new
         // subaccount can.
         f.line(day(4, 2), "000004", "000002", "5720000009", 5000, 0);
         f.line(day(4, 2), "000004", "000004", "5720000000", 0, 5000);
     },
     {"No existe la subcuenta 5720000009", ""},
     {"La subcuenta 5720000009 no existía y ha sido creada", "S5720000009"},
     {"No existe la subcuenta 5720000009 y no se ha podido crear", ""}},
    {"UnbalancedEntry",
     [](VerifyFixture& f) { f.sql(QStringLiteral("UPDATE Diario SET Haber=90 WHERE Asiento='000002' AND Apunte='000004'")); },
     {"El asiento 05/03/2024 000002 está descuadrado", "D20240305000002"},
     {"El asiento 05/03/2024 000002 estaba descuadrado y ha sido corregido con un apunte provisional a la subcuenta "
      "5550000000",
      "D20240305000002"},
     {"El asiento 05/03/2024 000002 está descuadrado y no se ha podido reparar", "D20240305000002"}},
    {"MissingInvoice",
     [](VerifyFixture& f) {
         // Both lines carry the supported-VAT link and document C-7, but no such invoice is in
         // LibroIva. No correction exists for this, so all three modes give the same text.
         f.line(day(4, 5), "000003", "000002", "6000000000", 5000, 0, "I S ", "C-7");
         f.line(day(4, 5), "000003", "000004", "4000000001", 0, 5000, "I S ", "C-7");
     },
     {"Asiento 05/04/2024 000003: No existe la factura de IVA soportado nº C-7", "D20240405000003"},
     {"Asiento 05/04/2024 000003: No existe la factura de IVA soportado nº C-7", "D20240405000003"},
     {"Asiento 05/04/2024 000003: No existe la factura de IVA soportado nº C-7", "D20240405000003"}},
    {"MisplacedLink",
     [](VerifyFixture& f) { f.sql(QStringLiteral("UPDATE LibroIva SET Apunte='000004'")); },
     {"La factura R 01/03/2024 F-12 no está correctamente enlazada con el diario", "IR20240228F-12"},
     {"La factura R 01/03/2024 F-12 no estaba correctamente enlazada con el diario y ha sido corregida", "IR20240228F-12"},
     {"La factura R 01/03/2024 F-12 no está correctamente enlazada con el diario y no se ha podido reparar",
      "IR20240228F-12"}},
    {"DuplicateInvoice",
     [](VerifyFixture& f) {
         // A second F-12 with its own date 29/02. The reference carries that date, while the
         // message shows 01/03.
         f.invoice("R", day(2, 29), "F-12", day(3, 1), "000001", "000002");
         // Marks only the newest row, the duplicate, with the same regime key the carried-over
         // cash-basis invoices use, so that payment() can give it a payment. The correction must
         // then remove the payment along with the duplicate.
         f.sql(QStringLiteral("UPDATE LibroIva SET ClaveRegimen='07' WHERE Fecha=(SELECT Max(Fecha) FROM LibroIva)"));
         f.payment("R", day(2, 29), "F-12");
     },
     {"La factura R 01/03/2024 F-12 está duplicada", "IR20240229F-12"},
     {"La factura R 01/03/2024 F-12 estaba duplicada y ha sido eliminada", ""},
     {"La factura R 01/03/2024 F-12 está duplicada y no se ha podido eliminar", "IR20240229F-12"}},
    {"CalculationError",
     [](VerifyFixture& f) { f.sql(QStringLiteral("UPDATE LibroIva SET Iva1=200")); },
     {"La factura R 28/02/2024 F-12 tiene errores de cálculo", "IR20240228F-12"},
     {"La factura R 28/02/2024 F-12 tenía errores de cálculo y ha sido corregida", "IR20240228F-12"},
     {"La factura R 28/02/2024 F-12 tiene errores de cálculo y no se ha podido reparar", "IR20240228F-12"}},
    {"InvalidInvoiceType",
     [](VerifyFixture& f) {
         // Type X belongs to neither VAT book, and its entry 000009 is not in the journal.
         f.invoice("X", day(5, 1), "Z-1", day(5, 1), "000009", "000002");
         f.sql(QStringLiteral("UPDATE LibroIva SET ClaveRegimen='07' WHERE Tipo='X'"));
         f.payment("X", day(5, 1), "Z-1");
     },
     // A type of neither book is deleted silently with corrections; else
     // the invoice is one that is not in the journal.
     {"La factura X 01/05/2024 Z-1 no aparece en el diario.", "IX20240501Z-1"},
     {"", ""},
     {"La factura X 01/05/2024 Z-1 no aparece en el diario.", "IX20240501Z-1"}},
    {"InvoiceWithoutType",
     [](VerifyFixture& f) {
         // With an empty type the message has two spaces after "factura", and the reference is "I
         // " followed by the date and the number.
         f.invoice("", day(5, 1), "Z-1", day(5, 1), "000009", "000002");
         f.sql(QStringLiteral("UPDATE LibroIva SET ClaveRegimen='07' WHERE Tipo=''"));
         f.payment("", day(5, 1), "Z-1");
     },
     {"La factura  01/05/2024 Z-1 es errónea", "I 20240501Z-1"},
     {"", ""},
     {"La factura  01/05/2024 Z-1 es errónea y no se ha podido eliminar", "I 20240501Z-1"}},
    {"InvoiceNotInJournal",
     [](VerifyFixture& f) { f.invoice("R", day(5, 10), "F-99", day(5, 10), "000099", "000002"); },
     {"La factura R 10/05/2024 F-99 no aparece en el diario.", "IR20240510F-99"},
     {"La factura R 10/05/2024 F-99 no aparece en el diario.", "IR20240510F-99"},
     {"La factura R 10/05/2024 F-99 no aparece en el diario.", "IR20240510F-99"}},
    {"AmountMismatch",
     [](VerifyFixture& f) {
         // The invoice totals 1,210.00. The debit becomes 1,200 and the base credit 990, so with
         // the 210 VAT line the entry still balances at 1,200. The only finding left is the
         // invoice total against the journal.
         f.sql(QStringLiteral("UPDATE Diario SET Debe=1200 WHERE Asiento='000001' AND Apunte='000002'"));
         f.sql(QStringLiteral("UPDATE Diario SET Haber=990 WHERE Asiento='000001' AND Apunte='000004'"));
     },
     {"El importe de la factura R 28/02/2024 F-12 (1.210,00) no coincide con el diario.", "IR20240228F-12"},
     {"El importe de la factura R 28/02/2024 F-12 (1.210,00) no coincide con el diario.", "IR20240228F-12"},
     {"El importe de la factura R 28/02/2024 F-12 (1.210,00) no coincide con el diario.", "IR20240228F-12"}},
    // The month sums the reports read: a row changed, lost or made up.
    {"MonthSumsChanged",
     [](VerifyFixture& f) { f.sql(QStringLiteral("UPDATE SaldosMes SET Debe=Debe+12345 WHERE Cuenta='6000000000'")); },
     {"Los saldos mensuales de la subcuenta 6000000000 en 03/2024 no coinciden con el diario.", "S6000000000"},
     {"Los saldos mensuales de la subcuenta 6000000000 en 03/2024 no coincidían con el diario y han sido corregidos.",
      "S6000000000"},
     {"Los saldos mensuales de la subcuenta 6000000000 en 03/2024 no coinciden con el diario y no se han podido "
      "corregir.",
      "S6000000000"}},
    {"MonthSumsDeleted",
     [](VerifyFixture& f) { f.sql(QStringLiteral("DELETE FROM SaldosMes WHERE Cuenta='5720000000'")); },
     {"Los saldos mensuales de la subcuenta 5720000000 en 03/2024 no coinciden con el diario.", "S5720000000"},
     {"Los saldos mensuales de la subcuenta 5720000000 en 03/2024 no coincidían con el diario y han sido corregidos.",
      "S5720000000"},
     {"Los saldos mensuales de la subcuenta 5720000000 en 03/2024 no coinciden con el diario y no se han podido "
      "corregir.",
      "S5720000000"}},
    {"MonthSumsAdded",
     [](VerifyFixture& f) { f.sql(QStringLiteral("INSERT INTO SaldosMes VALUES('7000000000',202406,0,12345,1)")); },
     {"Los saldos mensuales de la subcuenta 7000000000 en 06/2024 no coinciden con el diario.", "S7000000000"},
     {"Los saldos mensuales de la subcuenta 7000000000 en 06/2024 no coincidían con el diario y han sido corregidos.",
      "S7000000000"},
     {"Los saldos mensuales de la subcuenta 7000000000 en 06/2024 no coinciden con el diario y no se han podido "
      "corregir.",
      "S7000000000"}},
    // Listed only: the lines are the user's to move or delete.
    {"LineOutsideFiscalYear",
     [](VerifyFixture& f) {
         // Both lines are dated the day before the year begins; the finding counts them: "2
         // apuntes".
         f.line(QDate(2023, 12, 31), "000007", "000002", "6000000000", 5000, 0);
         f.line(QDate(2023, 12, 31), "000007", "000004", "5720000000", 0, 5000);
     },
     {"El asiento 31/12/2023 000007 tiene 2 apuntes fuera del ejercicio.", "D20231231000007"},
     {"El asiento 31/12/2023 000007 tiene 2 apuntes fuera del ejercicio.", "D20231231000007"},
     {"El asiento 31/12/2023 000007 tiene 2 apuntes fuera del ejercicio.", "D20231231000007"}},
};

// Each case must give exactly its one finding, or none when the expected text is empty.
TEST_P(VerifyAnomaly, GivesExactlyItsFinding)
{
    const auto& [anomaly, mode] = GetParam();
    // The damage is made before writes are blocked, so make can still write.
    anomaly.make(*this);
    if (mode == Mode::Failed)
        blockWrites();
    // Failed runs with corrections too; only the blocked writes set it apart from Corrected.
    const VerifyResult result = verify(mode != Mode::Plain);
    // The expectation is chosen by mode: for example, Corrected takes anomaly.corrected.
    const Expected& want = mode == Mode::Plain ? anomaly.plain : mode == Mode::Corrected ? anomaly.corrected : anomaly.failed;
    // An empty text: the correction leaves no finding.
    const QStringList expected = *want.text ? QStringList{QString::fromUtf8(want.text)} : QStringList();
    // ASSERT because a wrong list already fails the case, and checking the reference after it
    // would mean nothing.
    ASSERT_EQ(texts(result), expected);
    if (!expected.isEmpty()) {
        // With exactly one finding, first() is that finding.
        EXPECT_EQ(result.findings.first().reference, QString::fromUtf8(want.reference));
    }
    // No cancel is requested, so the run must finish.
    EXPECT_FALSE(result.interrupted);
}

// Names join the case and the mode, for example UnbalancedEntryCorrected, so a failure names both.
INSTANTIATE_TEST_SUITE_P(EveryFinding, VerifyAnomaly,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Mode::Plain, Mode::Corrected, Mode::Failed)),
                         [](const auto& test) {
                             const Mode mode = std::get<1>(test.param);
                             return std::string(std::get<0>(test.param).name)
                                    + (mode == Mode::Plain ? "Plain" : mode == Mode::Corrected ? "Corrected" : "Failed");
                         });

using VerifierTest = VerifyFixture;

TEST_F(VerifierTest, ACleanCompanyHasNoFindingsAndTheRunIsLogged)
{
    // The fixture's sound books give nothing to correct, even with corrections asked for.
    const VerifyResult result = verify(true);
    EXPECT_EQ(texts(result), QStringList());
    // One progress line per phase, in this order, each ending with CRLF.
    EXPECT_EQ(progress.shown, QStringLiteral("Comprobando la base de datos...\r\nComprobando Plan Contable...\r\n"
                                             "Comprobando Subcuentas...\r\nComprobando Diario...\r\n"
                                             "Comprobando Libro de IVA...\r\n"));
    // The run writes a row to Log with an empty or NULL Op. The newest such row holds the padded
    // line.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Info FROM Log WHERE Op='' OR Op IS NULL ORDER BY N DESC LIMIT 1")),
              QStringLiteral("Verificar......................................."));
    // Pins the logged line at a fixed width of 48 characters.
    EXPECT_EQ(Verifier::kLogLine.size(), 48);
    // An empty list means every book invariant the checker knows still holds after the run.
    EXPECT_EQ(checkBookInvariants(db()), QStringList());
}

// Cash-basis invoices the year-end carried over point at their entries in
// the previous year's books: they are not this journal's, paid or not, with
// corrections or without, and none is touched. One of this year's is still
// missing from the journal.
TEST_F(VerifierTest, CarriedOverCashBasisInvoicesAreNotLookedForInThisJournal)
{
    invoice("R", QDate(2023, 5, 10), "CA-V1", QDate(2023, 5, 10), "000120", "000002");
    invoice("S", QDate(2023, 11, 2), "CA-C1", QDate(2023, 11, 3), "000340", "000004", "000077");
    // The regime key marks both as cash basis, which carries them into this year.
    sql(QStringLiteral("UPDATE LibroIva SET ClaveRegimen='07' WHERE NumDoc LIKE 'CA-%'"));
    payment("S", QDate(2023, 11, 2), "CA-C1", "000077");
    invoice("R", day(5, 10), "F-99", day(5, 10), "000099", "000002");
    // A snapshot taken before the runs. Matching it afterwards shows that neither mode wrote
    // anything.
    const QStringList before = dump();
    // The only finding in either mode is this year's F-99, which has no entry.
    for (const bool corregir : {false, true}) {
        EXPECT_EQ(texts(verify(corregir)), QStringList({QStringLiteral("La factura R 10/05/2024 F-99 no aparece en el diario.")}))
            << corregir;
        EXPECT_EQ(dump(), before) << corregir;
    }
}

// Whatever happened to the month sums, with corrections they come back
// exactly as the journal's lines keep them, and a second run finds nothing.
TEST_F(VerifierTest, DamagedMonthSumsAreRebuiltExactlyFromTheJournal)
{
    // The sound state that each rebuilt month sum must match exactly.
    const QStringList sound = dump();
    // The three damages: a row changed, a row deleted and a row made up for a month with no lines.
    for (const char* damage : {"UPDATE SaldosMes SET Haber=Haber+1 WHERE Cuenta='4770000000'",
                               "DELETE FROM SaldosMes WHERE Cuenta='4300000001'",
                               "INSERT INTO SaldosMes VALUES('5550000000',202411,12345,0,1)"}) {
        SCOPED_TRACE(damage);
        sql(QString::fromLatin1(damage));
        // This proves the damage took effect, so the equality after correcting shows a real
        // rebuild.
        ASSERT_NE(dump(), sound);
        // One finding for the one damaged subaccount and month.
        EXPECT_EQ(texts(verify(true)).size(), 1);
        EXPECT_EQ(dump(), sound);
        // After the rebuild, a run without corrections finds nothing.
        EXPECT_EQ(texts(verify(false)), QStringList());
    }
    // All three at once: one finding each, one rebuild.
    sql(QStringLiteral("UPDATE SaldosMes SET Haber=Haber+1 WHERE Cuenta='4770000000'"));
    sql(QStringLiteral("DELETE FROM SaldosMes WHERE Cuenta='4300000001'"));
    sql(QStringLiteral("INSERT INTO SaldosMes VALUES('5550000000',202411,12345,0,1)"));
    // Three findings, one per subaccount, yet the single rebuild restores all three.
    EXPECT_EQ(texts(verify(true)).size(), 3);
    EXPECT_EQ(dump(), sound);
    EXPECT_EQ(checkBookInvariants(db()), QStringList());
}

TEST_F(VerifierTest, MissingSettingsAreNamedAndCorrectedWithTheNameGivenAndTheJournalsYear)
{
    // Clears the company's name and the first day of its year.
    sql(QStringLiteral("UPDATE Config SET Nombre='', Fecha=NULL"));
    // Reloads the settings so the cleared values are the ones the run reads.
    company->refreshSettings();
    const QString head = QStringLiteral("La configuración de la empresa ");
    EXPECT_EQ(texts(verify(false)), (QStringList{head + QStringLiteral("no tiene nombre"),
                                                 head + QStringLiteral("no tiene el primer día del ejercicio")}));

    // Only the user can give the name; the first day is 1 January of the
    // journal's first line.
    EXPECT_EQ(texts(verify(true)),
              (QStringList{head + QStringLiteral("no tiene nombre y no se ha podido corregir"),
                           head + QStringLiteral("no tenía el primer día del ejercicio y se ha tomado del diario: "
                                                 "01/01/2024")}));
    // The first day is taken as 1 January of the year of the journal's first line (2024), and the
    // last day follows as 31 December.
    EXPECT_EQ(company->firstDay(), QDate(2024, 1, 1));
    EXPECT_EQ(company->lastDay(), QDate(2024, 12, 31));

    // A Verifier built directly so that a name can be supplied before it runs.
    Verifier named(*company, progress, true);
    named.setMissingName(QStringLiteral("Recuperada"));
    // Given a name, the correction uses it, and the name finding turns into a corrected one.
    EXPECT_EQ(texts(named.run()), QStringList{head + QStringLiteral("no tenía nombre y se le ha dado el nombre Recuperada")});
    EXPECT_EQ(company->name(), QStringLiteral("Recuperada"));
    // The name reaches both the company and its stored settings.
    EXPECT_EQ(company->settings().identity.nombre, QStringLiteral("Recuperada"));
    // Nothing is left: the first day was corrected on the earlier run.
    EXPECT_EQ(texts(verify(true)), QStringList());
}

TEST_F(VerifierTest, AfterARecoveryTheMissingAccountsOfTheCompanysChartAreRestored)
{
    // The company works with the small-company chart, of which only some accounts are stored.
    useSmallCompanyChart();
    // The account the chart divides 400 in, which its lowest subaccount asks for.
    db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('4000','Proveedores (euros)','H')"));
    // The full chart, whose codes inCuentas counts in Cuentas.
    const QList<ChartRow>& chart = PGC2008(true);
    const auto inCuentas = [&] {
        qint64 found = 0;
        for (const ChartRow& row : chart)
            found += db().QueryValue(QStringLiteral("SELECT count(*) FROM Cuentas WHERE Codigo=?"), {}, {Value(row.code)})
                         .toInt();
        return found;
    };
    // Must be below the chart's size, or the restore below would have nothing to add.
    const qint64 before = inCuentas();
    ASSERT_LT(before, chart.size());
    // An ordinary run, even with corrections, does not add the chart's missing accounts.
    verify(true);
    EXPECT_EQ(inCuentas(), before) << "an ordinary run leaves the chart as the company has it";

    // Restoring without corrections only lists the missing accounts, 100 among them, and creates
    // none.
    Verifier plain(*company, progress, false);
    plain.setRestoreChart(true);
    EXPECT_TRUE(texts(plain.run()).contains(QStringLiteral("No existe la cuenta 100")));
    EXPECT_EQ(inCuentas(), before);

    // With corrections every chart account is created: the count reaches the chart's size, and 100
    // takes the chart's title.
    Verifier restoring(*company, progress, true);
    restoring.setRestoreChart(true);
    const QStringList found = texts(restoring.run());
    EXPECT_TRUE(found.contains(QStringLiteral("La cuenta 100 no existía y ha sido creada")));
    EXPECT_EQ(inCuentas(), chart.size());
    EXPECT_EQ(db().QueryValue(QStringLiteral("SELECT Titulo FROM Cuentas WHERE Codigo='100'")).toText(),
              std::find_if(chart.begin(), chart.end(), [](const ChartRow& r) { return r.code == u"100"; })->title);
}

TEST_F(VerifierTest, TheBalancingLineGoesToPendingItemsAfterTheEntrysLastLine)
{
    // Entry 000002 becomes debits 100.00 against credits 90.00, a 10.00 gap.
    test::writeFixtureRows(db(),
                           QStringLiteral("UPDATE Diario SET Haber=90 WHERE Asiento='000002' AND Apunte='000004'"));
    verify(true);
    // The entry's last line after the correction is the new balancing line.
    const Row r = db().QueryRow(QStringLiteral("SELECT Apunte,Cuenta,DH,Concepto,Debe,Haber FROM Diario WHERE "
                                               "Asiento='000002' ORDER BY Apunte DESC LIMIT 1"));
    // Lines go in steps of two, so after 000004 the new line is 000006.
    EXPECT_EQ(r.value(0).toText(), QStringLiteral("000006"));
    // The pending-items subaccount, which the PartPend setting names in the next test.
    EXPECT_EQ(r.value(1).toText(), QStringLiteral("5550000000"));
    // Debits exceed credits, so the line is a credit: H, with a zero debit and a 10.00 credit
    // (1000 cents).
    EXPECT_EQ(r.value(2).toText(), QStringLiteral("H"));
    EXPECT_EQ(r.value(3).toText(), QStringLiteral("DESCUADRE"));
    EXPECT_EQ(Amount::fromValue(r.value(4)), Amount());
    EXPECT_EQ(Amount::fromValue(r.value(5)), Amount::fromCents(1000));
    EXPECT_EQ(checkBookInvariants(db()), QStringList());

    // Credits over debits: a debit line.
    test::writeFixtureRows(db(),
                           QStringLiteral("UPDATE Diario SET Debe=80 WHERE Asiento='000002' AND Apunte='000002'"));
    verify(true);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT DH||' '||Debe FROM Diario WHERE Asiento='000002' AND Apunte='000008'")),
              QStringLiteral("D 20"));
    EXPECT_EQ(checkBookInvariants(db()), QStringList());
}

TEST_F(VerifierTest, TheBalancingLineFailsWithoutAPendingItemsSubaccountOrALineNumber)
{
    // Three ways the balancing line cannot be made: no PartPend, a PartPend subaccount that is not
    // in Subcuentas, or a last line of 999998, where the next number in steps of two would need
    // seven digits.
    const struct {
        const char* partPend;
        const char* lastLine;
    } cases[] = {{"", "000004"}, {"5559999999", "000004"}, {"5550000000", "999998"}};
    for (const auto& c : cases) {
        // Rebuilds entry 000002 on each pass as 100.00 against 90.00, with the case's last line
        // number.
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario WHERE Asiento='000002'"));
        line(day(3, 5), "000002", "000002", "6000000000", 10000, 0);
        line(day(3, 5), "000002", c.lastLine, "5720000000", 0, 9000);
        db().Execute(QStringLiteral("UPDATE Config SET PartPend=?"), {Value(QString::fromLatin1(c.partPend))});
        // Refresh so the run reads the new PartPend.
        company->configTable()->Refresh();
        EXPECT_EQ(texts(verify(true)),
                  QStringList{QStringLiteral("El asiento 05/03/2024 000002 está descuadrado y no se ha podido reparar")})
            << c.partPend << " " << c.lastLine;
        // The entry keeps its two lines: the failed correction adds none.
        EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Asiento='000002'")), 2);
    }
}

TEST_F(VerifierTest, MissingAccountsFollowTheChartsHierarchy)
{
    // "43" and "4300" without "430".
    db().Execute(QStringLiteral("DELETE FROM Cuentas WHERE Codigo='430'"));
    // Only 430 is named; 43 and 4300 exist and are not named.
    EXPECT_EQ(texts(verify(false)), QStringList{QStringLiteral("No existe la cuenta 430")});

    // A subaccount of 430 after those of another 3-digit account, with no
    // "43" either: only "430".
    db().Execute(QStringLiteral("DELETE FROM Cuentas WHERE Codigo IN ('43','4300')"));
    // Only 430 is named, and 43 is not, even though it is missing too.
    EXPECT_EQ(texts(verify(false)), QStringList{QStringLiteral("No existe la cuenta 430")});
}

TEST_F(VerifierTest, ANewFourDigitGroupOfSubaccountsGetsItsHeadingSubaccount)
{
    // The group 4309 has no heading 4309000000.
    subaccount(QStringLiteral("4309000001"), QStringLiteral("D"));
    EXPECT_EQ(texts(verify(true)), QStringList{QStringLiteral("La subcuenta 4309000000 no existía y ha sido creada")});
    const Row r = db().QueryRow(QStringLiteral("SELECT Titulo,Tipo FROM Subcuentas WHERE Codigo='4309000000'"));
    // The heading takes "Cuenta" plus the three-digit account, and the nature of the subaccount
    // that called for it.
    EXPECT_EQ(r.value(0).toText(), QStringLiteral("Cuenta 430"));
    EXPECT_EQ(r.value(1).toText(), QStringLiteral("D"));
}

// The lowest subaccount begins its account's group like any other: its
// account and its heading are looked for too.
TEST_F(VerifierTest, TheLowestSubaccountsAccountAndHeadingAreLookedFor)
{
    const struct {
        const char* fault;
        const char* plain;
        const char* corrected;
        // The title and nature the correction stored, joined by a space.
        const char* stored;  // what the correction made: "Titulo Tipo"
        const char* table;
        const char* code;
    } cases[] = {
        {"DELETE FROM Subcuentas WHERE Codigo='4000000000'", "No existe la subcuenta 4000000000",
         "La subcuenta 4000000000 no existía y ha sido creada", "Cuenta 400 H", "Subcuentas", "4000000000"},
        {"DELETE FROM Cuentas WHERE Codigo='400'", "No existe la cuenta 400", "La cuenta 400 no existía y ha sido creada",
         "Creada por la verificación H", "Cuentas", "400"},
    };
    // The faults build on each other: the first correction has already recreated 4000000000 when
    // 400 is deleted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        sql(QString::fromLatin1(c.fault));
        // The fault is named once without corrections, once as corrected, and a third run finds
        // nothing.
        EXPECT_EQ(texts(verify(false)), QStringList{QString::fromUtf8(c.plain)});
        EXPECT_EQ(texts(verify(true)), QStringList{QString::fromUtf8(c.corrected)});
        EXPECT_EQ(valueOf(QStringLiteral("SELECT Titulo||' '||Tipo FROM ") + QString::fromLatin1(c.table)
                          + QStringLiteral(" WHERE Codigo='") + QString::fromLatin1(c.code) + QLatin1Char('\'')),
                  QString::fromUtf8(c.stored));
        EXPECT_EQ(texts(verify(false)), QStringList());
    }
}

// What a correction makes may ask for more (the account and heading of a
// subaccount made for a journal line or an invoice): a run with
// corrections makes that too, and the next run finds nothing.
TEST_F(VerifierTest, ARunWithCorrectionsLeavesNothingForTheNextRun)
{
    // No account 400, and its subaccounts stay in use.
    sql(QStringLiteral("DELETE FROM Cuentas WHERE Codigo='400'"));
    // Entry 000004: 50.00 debit against 40.00 credit.
    line(day(4, 2), "000004", "000002", "4310000005", 5000, 0);  // no 431 nor 4310000000
    line(day(4, 2), "000004", "000004", "5720000000", 0, 4000);  // unbalanced
    invoice("S", day(4, 3), "C-8", day(4, 2), "000004", "000002", "000001");
    // The invoice's party and its expense subaccount do not exist. The accounts 41 and 62 do, so
    // natures can be taken from them.
    sql(QStringLiteral("UPDATE LibroIva SET CliProv='4100000003',VentComp='6290000001' WHERE NumDoc='C-8'"));
    sql(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('41','Acreedores','H'),('62','Servicios','D')"));
    // One run with corrections must also make what its own corrections call for.
    const QStringList corrected = texts(verify(true));
    // Every account, heading and subaccount in the chain, each named as created.
    for (const char* made : {"400", "431", "4310000000", "4310000005", "410", "4100000000", "4100000003", "629",
                             "6290000000", "6290000001"})
        EXPECT_TRUE(corrected.contains(missingAccountText(QString::fromLatin1(made), MissingAccountEnd::Created)))
            << made;
    // Only what has no correction is found again.
    const QStringList again = texts(verify(false));
    // What remains is the invoice against the journal, which has no correction.
    for (const QString& text : again)
        EXPECT_TRUE(text.contains(u"no aparece en el diario") || text.contains(u"no coincide con el diario"))
            << text.toStdString();
    // The journal balances and its subaccounts, and the invoice's, exist.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT printf('%.2f %.2f',Sum(Debe),Sum(Haber)) FROM Diario WHERE "
                                     "Asiento='000004'")),
              QStringLiteral("50.00 50.00"));
    // Both of the invoice's subaccounts now exist.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT count(*) FROM LibroIva L WHERE NumDoc='C-8' AND EXISTS(SELECT 1 FROM "
                                     "Subcuentas WHERE Codigo=L.CliProv) AND EXISTS(SELECT 1 FROM Subcuentas WHERE "
                                     "Codigo=L.VentComp)")),
              QStringLiteral("1"));
}

// What an import asks of the verification: inside its own transaction,
// every account and subaccount a run would name as missing is created, and
// nothing else changes: the other findings stay for the user.
TEST_F(VerifierTest, CreatingWhatIsMissingChangesNothingElse)
{
    // EUR0000001 is an incorrect subaccount; 4309000001 lacks its heading.
    subaccount(QStringLiteral("EUR0000001"), QStringLiteral("D"));
    subaccount(QStringLiteral("4309000001"), QStringLiteral("D"));
    // Entry 000003: 60.00 debit against 40.00 credit, with missing accounts on both debit lines.
    line(day(3, 9), "000003", "000001", "6009000001", 5000, 0);  // under 600, no 6009000000
    line(day(3, 9), "000003", "000002", "6290000001", 1000, 0);  // no 62, 629 nor 6290000000
    line(day(3, 9), "000003", "000003", "5720000000", 0, 4000);  // unbalanced
    // Without corrections; only the findings that are not missing accounts are kept.
    const QStringList before = texts(verify(false));
    QStringList others;
    for (const QString& text : before)
        if (!text.startsWith(QStringLiteral("No existe la ")))
            others << text;
    ASSERT_EQ(others, QStringList({QStringLiteral("La subcuenta EUR0000001 es incorrecta"),
                                   QStringLiteral("El asiento 09/03/2024 000003 está descuadrado")}))
        << before.join(u'\n').toStdString();

    // The creation runs inside a transaction committed only after the failures have been checked.
    TransactionGuard transaction(db());
    QStringList failed;
    // createMissingAccounts reports the codes it could not create in failed; they are turned into
    // the verifier's failed messages.
    for (const QString& code :
         createMissingAccounts(db(), company->settings().plan, QStringLiteral("Creada al importar")).failed)
        failed << missingAccountText(code, MissingAccountEnd::Failed);
    // Without a nature to take, a code cannot be made; the transaction goes on.
    EXPECT_EQ(failed, QStringList({QStringLiteral("No existe la cuenta 629 y no se ha podido crear"),
                                   QStringLiteral("No existe la subcuenta 6290000000 y no se ha podido crear"),
                                   QStringLiteral("No existe la subcuenta 6290000001 y no se ha podido crear")}));
    // Commits what was created.
    transaction.commit();
    // The remaining findings are the two untouched ones plus 6290000001. A run reports only the
    // first missing link of a chain, and 629 and 6290000000 are not named.
    EXPECT_EQ(texts(verify(false)), QStringList({QStringLiteral("La subcuenta EUR0000001 es incorrecta"),
                                                 QStringLiteral("No existe la subcuenta 6290000001"),
                                                 QStringLiteral("El asiento 09/03/2024 000003 está descuadrado")}));
    // Headings take "Cuenta" plus the account; the subaccount created from the journal takes the
    // title given to createMissingAccounts.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Codigo||' '||Titulo||' '||Tipo,'|') FROM (SELECT * FROM Subcuentas "
                                     "WHERE Codigo IN ('4309000000','6009000000','6009000001') ORDER BY Codigo)")),
              QStringLiteral("4309000000 Cuenta 430 D|6009000000 Cuenta 600 D|6009000001 Creada al importar D"));
}

// The statements read financial grants from account 7461: a company that
// has 746 alone is given it, under either chart, with the chart's title.
TEST_F(VerifierTest, ASubaccountOfFinancialGrantsGetsItsAccount)
{
    // The same is checked under both chart settings stored in PGC2008.
    for (const char* plan : {"S", "G"}) {
        SCOPED_TRACE(plan);
        db().Execute(QStringLiteral("UPDATE Config SET PGC2008=?"), {Value(QString::fromLatin1(plan))});
        // Refresh so the run reads the chart setting just stored.
        company->configTable()->Refresh();
        // Leaves 74 and 746 and nothing below them.
        db().Execute(QStringLiteral("DELETE FROM Cuentas WHERE Codigo LIKE '746%' OR Codigo='74'"));
        db().Execute(QStringLiteral("DELETE FROM Subcuentas WHERE Codigo LIKE '746%'"));
        db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('74','Subvenciones','H'),"
                                    "('746','Subvenciones de capital','H')"));
        subaccount(QStringLiteral("7461000001"), QStringLiteral("H"));
        // Among others this small chart's natures and headings give.
        EXPECT_TRUE(texts(verify(false)).contains(QStringLiteral("No existe la cuenta 7461")));
        // The correction creates 7461 with its chart title and nature H, under either chart.
        EXPECT_TRUE(texts(verify(true)).contains(QStringLiteral("La cuenta 7461 no existía y ha sido creada")));
        EXPECT_EQ(valueOf(QStringLiteral("SELECT Titulo||'/'||Tipo FROM Cuentas WHERE Codigo='7461'")),
                  QStringLiteral("Subvenciones, donaciones y legados de carácter financiero/H"));
    }
}

TEST_F(VerifierTest, CrearCuentaTakesTitleAndNatureByTheCodesLength)
{
    // The small-company chart, where 430 has the nature D.
    useSmallCompanyChart();
    // A four-digit account whose nature differs from the chart's 430. This shows that a
    // subaccount's heading takes the four-digit account first.
    db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('4301','Clientes en dólares','H')"));
    const struct {
        const char* code;
        const char* title;  // nullptr: nothing created
        const char* nature;
    } cases[] = {
        {"4310", "Efectos comerciales en cartera", "D"},          // in the chart
        {"5500000000", "Cuenta 550", "D"},                        // heading: the account's
        {"4301000000", "Clientes en dólares", "H"},               // of the 4-digit account first
        {"6009", nullptr, nullptr},                               // not in the chart: the parent's nature
        {"430102", nullptr, "H"},                                 // 6 to 9: the 4-digit account's nature
        {"762010", nullptr, nullptr},                             // 6 digits in the chart: its row
        {"5720000009", nullptr, "D"},                             // the heading subaccount's nature
        {"99", nullptr, nullptr},                                 // no parent "9": fails
        {"9999000001", nullptr, nullptr},                         // no heading "9999000000": fails
    };
    // A separate progress, so the fixture's progress counts are not touched.
    RecordingVerifyProgress quiet;
    Verifier verifier(*company, quiet, true);
    // Each code is tried on its own. A failure leaves nothing and does not stop the rest.
    for (const auto& c : cases)
        verifier.CrearCuenta(QString::fromLatin1(c.code));
    verifier.CrearCuenta(QStringLiteral("43000000001"));  // longer than a subaccount: ignored
    // Ten-character codes are subaccounts; all others are accounts.
    const auto row = [&](const char* code) {
        const QString table = qstrlen(code) == 10 ? QStringLiteral("Subcuentas") : QStringLiteral("Cuentas");
        const Row r = db().QueryRow(QStringLiteral("SELECT Titulo,Tipo FROM ") + table + QStringLiteral(" WHERE Codigo=?"),
                                    {Value(QString::fromLatin1(code))});
        // An empty string when no row was created.
        return r.isEmpty() ? QString() : r.value(0).toText() + u'|' + r.value(1).toText();
    };
    // Not in the chart: named after the verification that created it.
    const QString unknown = QStringLiteral("Creada por la verificación");
    EXPECT_EQ(row("4310"), QStringLiteral("Efectos comerciales en cartera|D"));
    EXPECT_EQ(row("5500000000"), QStringLiteral("Cuenta 550|D"));
    EXPECT_EQ(row("4301000000"), QStringLiteral("Clientes en dólares|H"));
    // 6009 is not in the chart and takes the nature D from its parent.
    EXPECT_EQ(row("6009"), unknown + QStringLiteral("|D"));
    // Its six digits take H from 4301, the account made earlier, not D from 430.
    EXPECT_EQ(row("430102"), unknown + QStringLiteral("|H"));
    EXPECT_EQ(row("762010"), QStringLiteral("Ingresos de créditos a largo plazo, empresas asociadas|H"));
    // The heading 5720000000 gives the nature D.
    EXPECT_EQ(row("5720000009"), unknown + QStringLiteral("|D"));
    // Nothing is made without a parent, a heading or a chart row.
    EXPECT_EQ(row("99"), QString());
    EXPECT_EQ(row("9999000001"), QString());
    EXPECT_EQ(row("43000000001"), QString());
}

TEST_F(VerifierTest, TheMisplacedLinkMovesToTheAnchorAndTheDuplicateGoesWithItsPayments)
{
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET Apunte='000004'"));
    invoice("R", day(2, 29), "F-12", day(3, 1), "000001", "000006");
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET ClaveRegimen='07' WHERE Fecha=?"),
                           {Value(day(2, 29))});
    payment("R", day(2, 29), "F-12");
    // Both are corrected in one run, the link first.
    EXPECT_EQ(texts(verify(true)),
              (QStringList{QStringLiteral("La factura R 01/03/2024 F-12 no estaba correctamente enlazada con el diario y "
                                          "ha sido corregida"),
                           QStringLiteral("La factura R 01/03/2024 F-12 estaba duplicada y ha sido eliminada")}));
    // One invoice is left, linked to 000002.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Apunte) FROM LibroIva")), QStringLiteral("000002"));
    // The duplicate's payment went with it.
    EXPECT_EQ(count(QStringLiteral("PagosIva")), 0);
    EXPECT_EQ(checkBookInvariants(db()), QStringList());
}

TEST_F(VerifierTest, TheCalculationCorrectionRewritesTheFigures)
{
    // A reverse-charge invoice leaves its VAT out of its total.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET Iva1=200,IVA=200,Base=990,Recargo=5,ISP=?"),
                           {Value(QStringLiteral("S"))});
    verify(true);
    // The base comes back as 1000 and the VAT as 210, the surcharge is cleared, and the total
    // leaves the VAT out: 1000.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Base||' '||Iva1||' '||IVA||' '||Recargo||' '||TotalFact FROM LibroIva")),
              QStringLiteral("1000 210 210 0 1000"));
    // Without reverse charge and with a 150 withholding, the total is 1000 + 210 − 150 = 1060.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET Iva1=200,ISP='',IRPF=150"));
    verify(true);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Iva1||' '||TotalFact FROM LibroIva")), QStringLiteral("210 1060"));
    // One cent off is the supplier's rounding and stays.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET Iva1=210.01,IVA=210.01,IRPF=0,TotalFact=1210.01"));
    test::writeFixtureRows(db(),
                           QStringLiteral("UPDATE Diario SET Debe=1210.01 WHERE Asiento='000001' AND Apunte='000002'"));
    test::writeFixtureRows(db(),
                           QStringLiteral("UPDATE Diario SET Haber=210.01 WHERE Asiento='000001' AND Apunte='000006'"));
    // No calculation finding and no amount mismatch.
    EXPECT_EQ(texts(verify(true)), QStringList());
}

// What an invoice posts is what it changes in the books: the seller of a
// reverse-charge supply posts no VAT, a substitution the difference from
// the invoice it replaces (F-12, 1,000.00 + 210.00, by 900.00 + 189.00).
TEST_F(VerifierTest, ReverseChargeSalesAndSubstitutionsAgreeWithWhatTheyPosted)
{
    // The VAT subaccounts that saving an invoice posts to.
    db().Execute(QStringLiteral("UPDATE Config SET IVASopor='4720000000',IVAReper='4770000000'"));
    company->configTable()->Refresh();
    // Builds an issued invoice on 10/04/2024 at 21% of the base given in cents.
    auto issued = [](const char* numDoc, qint64 base) {
        books::Invoice r;
        r.tipo = QStringLiteral("R");
        r.fecha = r.fAsiento = QDate(2024, 4, 10);
        r.asiento = QStringLiteral("??????");
        r.numDoc = QString::fromLatin1(numDoc);
        r.cliProv = QStringLiteral("4300000001");
        r.ventComp = QStringLiteral("7000000000");
        r.concepto = QStringLiteral("Venta");
        // Base, a rate of 21.00 and the VAT as 21% of the base.
        r.rates[0] = {Amount::fromCents(base), Amount::fromCents(2100), {}, Amount::fromCents(base).percent(21), {}};
        return r;
    };
    books::Invoice isp = issued("F-30", 400000);
    // Reverse charge: the seller posts no VAT.
    isp.isp = QStringLiteral("S");
    books::Invoice replacing = issued("F-31", 90000);
    // Replaces F-12 (1,000.00 + 210.00) by 900.00 + 189.00, so it posts only the difference.
    replacing.claveFactura = QStringLiteral("R1");
    replacing.tipoFacRectif = QStringLiteral("S");
    replacing.numFacRectif = QStringLiteral("F-12");
    replacing.fechaFacRectif = day(2, 28);
    replacing.baseFacRectif = Amount::fromCents(100000);
    replacing.ivaFacRectif = Amount::fromCents(21000);
    for (books::Invoice* r : {&isp, &replacing})
        ASSERT_TRUE(VatInvoiceSave(*company).Save(*r, {}).isDone()) << r->numDoc.toStdString();
    // What was posted matches each invoice, so no amount finding appears.
    EXPECT_EQ(texts(verify(false)), QStringList());
}

TEST_F(VerifierTest, LinesLinkedInLowerCaseAreNotComparedWithTheirInvoice)
{
    // The entry's lines are linked in lower case.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Enlace='i R ' WHERE Asiento='000001'"));
    // The same amount changes as AmountMismatch, yet no finding appears.
    test::writeFixtureRows(db(),
                           QStringLiteral("UPDATE Diario SET Debe=1200 WHERE Asiento='000001' AND Apunte='000002'"));
    test::writeFixtureRows(db(),
                           QStringLiteral("UPDATE Diario SET Haber=990 WHERE Asiento='000001' AND Apunte='000004'"));
    EXPECT_EQ(texts(verify(false)), QStringList());
}

// Every anomaly at once, apart from those on the invoice F-12 but one.
void everyAnomaly(VerifyFixture& f)
{
    // Applies the cases in kCases order.
    for (const AnomalyCase& c : kCases) {
        const QString name = QString::fromLatin1(c.name);
        // The Nature cases are skipped: they delete the journal, the VAT book and most of the
        // chart. Of the F-12 cases, only CalculationError is kept.
        if (!name.contains(u"Nature") && name != u"MisplacedLink" && name != u"DuplicateInvoice"
            && name != u"AmountMismatch")
            c.make(f);
    }
}

// A subaccount whose code is not all digits (an older import made such
// ones) is named with or without corrections and stays with its lines; no
// account is made of its letters.
TEST_F(VerifierTest, ASubaccountCodeThatIsNotAllDigitsIsNamed)
{
    // Two subaccounts whose codes hold letters, both in use by a balanced entry.
    sql(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('57200000XX','Sin código','D'),"
                       "('60000ABCDE','Sin código','D')"));
    line(day(4, 2), "000004", "000002", "57200000XX", 5000, 0);
    line(day(4, 2), "000004", "000004", "60000ABCDE", 0, 5000);
    // Both modes give the same two findings.
    for (const bool correct : {false, true}) {
        const VerifyResult result = verify(correct);
        EXPECT_EQ(texts(result),
                  QStringList({"La subcuenta 57200000XX tiene un código que no es solo de dígitos",
                               "La subcuenta 60000ABCDE tiene un código que no es solo de dígitos"}));
        ASSERT_EQ(result.findings.size(), 2);
        EXPECT_EQ(result.findings.first().reference, QStringLiteral("S57200000XX"));
    }
    // Both subaccounts and both lines remain.
    EXPECT_EQ(count(QStringLiteral("Subcuentas"), QStringLiteral("Codigo GLOB '*[^0-9]*'")), 2);
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Cuenta GLOB '*[^0-9]*'")), 2);
}

TEST_F(VerifierTest, WithoutTheRightNothingButTheLogChanges)
{
    // Every anomaly everyAnomaly adds, all at once.
    everyAnomaly(*this);
    const QStringList before = dump();
    // No write right: corrections are asked for but none can be made.
    company->setReadOnly(true);
    const VerifyResult result = verify(true);
    // The month sums of 6000000000 and 5720000000 are off in March and April.
    EXPECT_EQ(result.findings.size(), 15);
    // No finding reads as corrected.
    EXPECT_FALSE(texts(result).join(u'\n').contains(u"corregid"));
    // Only the log may change, and dump does not include it.
    EXPECT_EQ(dump(), before);
}

TEST_F(VerifierTest, ASecondRunAfterCorrectionsReportsOnlyWhatHasNoCorrection)
{
    everyAnomaly(*this);
    // The first run corrects all it can.
    verify(true);
    // These three have no correction, so they remain in the second run.
    EXPECT_EQ(texts(verify(true)),
              (QStringList{QStringLiteral("Asiento 05/04/2024 000003: No existe la factura de IVA soportado nº C-7"),
                           QStringLiteral("El asiento 31/12/2023 000007 tiene 2 apuntes fuera del ejercicio."),
                           QStringLiteral("La factura R 10/05/2024 F-99 no aparece en el diario.")}));
}

TEST_F(VerifierTest, ACancelStopsTheRunAndKeepsTheFindingsSoFar)
{
    everyAnomaly(*this);
    // A full run without corrections counts its checks.
    const QStringList all = texts(verify(false));
    const qint64 checks = progress.checks;
    // The second argument cancels the run once it has made half as many checks.
    const VerifyResult stopped = verify(false, checks / 2);
    EXPECT_TRUE(stopped.interrupted);
    // Exactly that many checks: none after the cancel.
    EXPECT_EQ(progress.checks, checks / 2);  // not one look after the cancel
    EXPECT_GT(stopped.findings.size(), 0);
    EXPECT_LT(stopped.findings.size(), all.size());
    // The findings so far are a prefix of the full run's.
    EXPECT_EQ(texts(stopped), all.mid(0, stopped.findings.size()));
}

TEST_F(VerifierTest, TheListingHasOneNumberedRowPerFinding)
{
    // One finding with no reference and one with a reference.
    const QList<VerifyFinding> findings = {{QStringLiteral("Primero"), {}}, {QStringLiteral("Segundo"), QStringLiteral("C430")}};
    RecordingListingSink sink;
    TestProgressRunner runner;
    bool completed = false;
    // writeVerifyListing reports whether it completed.
    progressRunner().run(QStringLiteral("Imprimir listado"), {}, [&](Progress& p) { completed = writeVerifyListing(sink, findings, p); });
    EXPECT_TRUE(completed);
    // Two columns: the number and the text.
    ASSERT_EQ(sink.columns().size(), 2);
    EXPECT_EQ(sink.columns().at(0).title, QStringLiteral("Nº"));
    EXPECT_EQ(sink.columns().at(1).title, QStringLiteral("Descripción"));
    ASSERT_EQ(sink.rows().size(), 2);
    // Rows are numbered from 1, so the second row is number 2.
    EXPECT_EQ(sink.rows().at(1).at(0).toInt(), 2);
    EXPECT_EQ(sink.rows().at(1).at(1).toText(), QStringLiteral("Segundo"));
}

// A generated year on the small-company chart of the 2008 plan.
TEST_F(VerifierTest, AGeneratedYearIsCorrect)
{
    // Empties the chart, the subaccounts, the journal and the VAT book.
    for (const char* table : {"Cuentas", "Subcuentas", "Diario", "LibroIva"})
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    db().BeginTrans();
    // Stores the whole small-company chart in one transaction.
    for (const ChartRow& row : PGC2008(true))
        db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                     {Value(row.code), Value(row.title), Value(row.nature)});
    db().CommitTrans();
    useSmallCompanyChart();
    YearOptions year;
    // 1500 journal lines.
    year.lines = 1500;
    year.bulkFrom = 0;
    generateYear(*company, year);
    // The heading subaccounts of the two groups of third parties, which a
    // company's chart has and the generator leaves out.
    subaccount(QStringLiteral("4000000000"), QStringLiteral("H"));
    subaccount(QStringLiteral("4300000000"), QStringLiteral("D"));
    const QStringList found = texts(verify(false));
    // The generated year must give no finding at all, and any found is printed.
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

}  // namespace
}  // namespace lodrix::test
