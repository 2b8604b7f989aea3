// The year-end's generated entries on a generated year and on small
// journals: each step in one transaction, the books left at zero.

#include "journal/invariants.h"
#include "platform/error.h"
#include "reports/existencias.h"
#include "yearendfixture.h"

namespace lodrix::test {
namespace {

using YearEndTest = YearEndFixture;

TEST_F(YearEndTest, FullRunLeavesEveryBalanceAtZeroAndARerunWritesTheSameLines)
{
    generatedCompany();
    // Each progress text is appended to the fixture's `progress` string, which is checked after
    // each run.
    YearEndClosing closing(*company, [this](const QString& text) { progress += text; });
    const Amount result = [&] {
        Amount r;
        // The range from '6' up to (not including) '8' selects the codes of groups 6 and 7. Credit
        // minus debit is positive for a profit.
        for (const Row& row : db().QueryArray(QStringLiteral("SELECT Debe,Haber FROM Diario WHERE Cuenta>='6' AND Cuenta<'8'")))
            r += amount(row.value(1)) - amount(row.value(0));
        return r - cents(10000);  // the depreciation still to post
    }();
    // `first` holds the numbers of the depreciation, profit and loss, and closing entries written
    // by this run.
    const Numbers first = runAll(closing);
    ASSERT_FALSE(first.amort.isEmpty());
    ASSERT_FALSE(first.pyg.isEmpty());
    ASSERT_FALSE(first.cierre.isEmpty());
    // After a full run, no account is left with a balance and the book invariants hold. Config
    // records the three entry numbers and 31/12 as the closing date.
    EXPECT_EQ(nonZeroAccounts(), QStringList());
    EXPECT_EQ(checkBookInvariants(db()), QStringList());
    EXPECT_EQ(config("AsientoAmort"), first.amort);
    EXPECT_EQ(config("AsientoPYG"), first.pyg);
    EXPECT_EQ(config("AsientoCierre"), first.cierre);
    EXPECT_EQ(db().QueryValue(QStringLiteral("SELECT FechaCierre FROM Config")).toDate(), day(12, 31));

    // The profit and loss entry moves the year's result into Perd_Gana.
    Amount perdGana;
    // Only subaccount 1290000000's lines in the profit and loss entry of 31/12 are summed, as
    // credit minus debit. They must equal the result computed before the run.
    for (const Row& r : db().QueryArray(QStringLiteral("SELECT Debe,Haber FROM Diario WHERE Asiento=? AND Fecha=? AND "
                                                       "Cuenta='1290000000'"),
                                        {Value(first.pyg), Value(day(12, 31))}))
        perdGana += amount(r.value(1)) - amount(r.value(0));
    EXPECT_EQ(perdGana, result);

    // The schedule row is posted and the asset's totals follow it; the zero quota is not.
    EXPECT_EQ(entry(first.amort), QStringList({"000002 2810000000 H Amortización Torno 0.00 100.00",
                                               "000004 6810000000 D Amortización Torno 100.00 0.00"}));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Asiento||'/'||Apunte||'/'||Amortizado FROM Amortizaciones WHERE Periodo=2")),
              first.amort + QStringLiteral("/000004/100"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Acumulado||'/'||Pendiente FROM Inmovilizado WHERE CtaInmovilizado='2130000000'")),
              QStringLiteral("200/1000"));
    // A schedule row with a zero quota is never given an entry number.
    EXPECT_EQ(count(QStringLiteral("Amortizaciones"), QStringLiteral("Asiento<>'' AND Cuota=0")), 0);

    // Groups 8 and 9 close to their equity accounts.
    const QStringList pyg = entry(first.pyg);
    // For example, 8300000001's 40.00 credit is matched by a 40.00 debit on 1330000000.
    // 9400000000's debit is matched by a credit on 1300000000.
    EXPECT_FALSE(pyg.filter(QStringLiteral("8300000001 H Pérdidas y ganancias del patrimonio neto 0.00 40.00")).isEmpty());
    EXPECT_FALSE(pyg.filter(QStringLiteral("1330000000 D Impuesto diferido 40.00 0.00")).isEmpty())
        << pyg.join(u'\n').toStdString();
    EXPECT_FALSE(pyg.filter(QStringLiteral("9400000000 D Pérdidas y ganancias del patrimonio neto 40.00")).isEmpty());
    EXPECT_FALSE(pyg.filter(QStringLiteral("1300000000 H Subvenciones 0.00 40.00")).isEmpty());

    // The lines and the journal size are kept so the rerun can be compared against them.
    const QStringList amortLines = entry(first.amort), pygLines = entry(first.pyg), cierreLines = entry(first.cierre);
    const qint64 lines = count(QStringLiteral("Diario"));
    EXPECT_TRUE(progress.contains(QStringLiteral("Asiento de cierre...\r\n"))) << progress.toStdString();

    // Clearing the progress lets `startsWith` see only the rerun. The rerun starts by removing the
    // depreciation entry the first run wrote.
    progress.clear();
    const Numbers second = runAll(closing);
    EXPECT_TRUE(progress.startsWith(QStringLiteral("Eliminando asiento de amortizaciones...\r\n"))) << progress.toStdString();
    EXPECT_EQ(entry(second.amort), amortLines);
    EXPECT_EQ(entry(second.pyg), pygLines);
    EXPECT_EQ(entry(second.cierre), cierreLines);
    EXPECT_EQ(count(QStringLiteral("Diario")), lines);
    EXPECT_EQ(nonZeroAccounts(), QStringList());
    EXPECT_EQ(checkBookInvariants(db()), QStringList());
    // Three deletions come from the rerun removing one entry per step. Six new-entry rows come
    // from both runs writing three entries each.
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='Del' AND Tabla='Diario!'")), 3);
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='New' AND Tabla='Diario!'")), 6);
    // The audit's record key is the closing date and the entry number, joined by a comma.
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"),
                    QStringLiteral("Registro='31/12/2024,%1' AND Info='Cierre del ejercicio'").arg(second.cierre)),
              3);
}

TEST_F(YearEndTest, RerunningOneStepReplacesOnlyItsEntryWithTheNextFreeNumber)
{
    openingAndThreeEntries();
    YearEndClosing closing(*company);
    const Numbers first = runAll(closing);
    const QStringList cierre = entry(first.cierre);
    // Only the profit and loss step is removed. Its entry disappears and AsientoPYG is cleared,
    // while the closing entry stays as it was.
    closing.removePrevious({Step::PerdidasGanancias});
    EXPECT_EQ(entry(first.pyg), QStringList());
    EXPECT_EQ(config("AsientoPYG"), QString());  // the removed number names nothing any more
    EXPECT_EQ(entry(first.cierre), cierre);
    const QString pyg = closing.postProfitAndLoss();
    // The reposted entry takes a number after the closing entry's, since the old number is not
    // reused. The numbers are zero-padded, so text order matches numeric order.
    EXPECT_GT(pyg, first.cierre);
    EXPECT_EQ(config("AsientoPYG"), pyg);
    // Each closed account line is followed by its counterpart on 1290000000, and line numbers step
    // by two.
    EXPECT_EQ(entry(pyg), QStringList({QStringLiteral("000002 6000000000 H Pérdidas y ganancias 0.00 50.00"),
                                       QStringLiteral("000004 1290000000 D Compras 50.00 0.00"),
                                       QStringLiteral("000006 7000000000 D Pérdidas y ganancias 121.00 0.00"),
                                       QStringLiteral("000008 1290000000 H Ventas 0.00 121.00")}));
}

TEST_F(YearEndTest, AnUnbalancedJournalClosesItsDifferenceOnPendingItems)
{
    // This entry is unbalanced: 100.00 debit against 99.50 credit.
    line(day(3, 1), "000001", "000002", "5720000000", 10000, 0);
    line(day(3, 1), "000001", "000004", "4300000001", 0, 9950);
    QString text;
    YearEndClosing closing(*company, [&](const QString& t) { text += t; });
    const QString asiento = closing.postClosing();
    // The closing reverses each balance, which leaves debits 99.50 against credits 100.00. The
    // missing 0.50 is debited to the pending-items subaccount under "Descuadre del cierre".
    EXPECT_EQ(entry(asiento), QStringList({QStringLiteral("000002 4300000001 D Cierre del ejercicio 99.50 0.00"),
                                           QStringLiteral("000004 5720000000 H Cierre del ejercicio 0.00 100.00"),
                                           QStringLiteral("000006 5550000000 D Descuadre del cierre 0.50 0.00")}));
    EXPECT_TRUE(text.contains(QStringLiteral("   - Descuadre del cierre\r\n")));
}

// A line dated in another year, whatever put it in this file, is not this
// year's: the profit and loss, the closing (and so the opening) and the
// stock the year-end counts are the same with it as without it.
TEST_F(YearEndTest, TheYearEndTakesOnlyTheFiscalYearsLines)
{
    openingAndThreeEntries();
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('3000000000','Mercaderías','D')"));
    // A 200.00 stock line on 3000000000, dated within the year.
    line(day(6, 1), "000004", "000002", "3000000000", 20000, 0);
    line(day(6, 1), "000004", "000004", "5720000000", 0, 20000);
    YearEndClosing closing(*company);
    const auto stock = [this] {
        QList<Amount> amounts;
        for (const StockRow& row : stockRows(*company, day(12, 31)))
            amounts << row.importe;
        return amounts;
    };
    const YearEndLines pyg = closing.profitAndLossLines();
    const YearEndLines cierre = closing.closingLines();
    const QList<Amount> counted = stock();
    ASSERT_FALSE(pyg.isEmpty());
    ASSERT_EQ(counted, QList<Amount>{cents(20000)});
    // These lines, dated the day before and the day after the year, move 400.00 between 6000000000
    // and 3000000000. The checks below then show they change nothing.
    for (const QDate& other : {QDate(2023, 12, 31), QDate(2025, 1, 1)}) {
        line(other, "000001", "000002", "6000000000", 40000, 0);
        line(other, "000001", "000004", "3000000000", 0, 40000);
    }
    EXPECT_EQ(closing.profitAndLossLines(), pyg);
    EXPECT_EQ(closing.closingLines(), cierre);
    EXPECT_EQ(stock(), counted);
}

TEST_F(YearEndTest, AStepWithoutLinesWritesNothingAndKeepsItsNumber)
{
    openingAndThreeEntries();
    // A number already stored in AsientoAmort before the step runs.
    db().Execute(QStringLiteral("UPDATE Config SET AsientoAmort='000077'"));
    const qint64 lines = count(QStringLiteral("Diario"));
    YearEndClosing closing(*company);
    // With no depreciation lines to post, the step returns an empty number, and writes no journal
    // lines and no audit rows.
    EXPECT_EQ(closing.postDepreciation(), QString());
    EXPECT_EQ(count(QStringLiteral("Diario")), lines);
    EXPECT_EQ(config("AsientoAmort"), QStringLiteral("000077"));
    EXPECT_EQ(count(QStringLiteral("RegistroDatos")), 0);
}

TEST_F(YearEndTest, SettingsAreCheckedBeforeAnythingIsDone)
{
    struct Case {
        const char* perdGana;
        const char* partPend;
        QList<Step> steps;
        const char* message;
    };
    // Each step is checked only against the settings it uses. An empty profit and loss subaccount
    // fails the profit and loss step but not the closing step. An unknown pending subaccount fails
    // the closing step. Depreciation alone accepts both an unknown profit and loss subaccount and
    // an empty pending one.
    const Case cases[] = {
        {"1290000000", "5550000000", kAllSteps, ""},
        {"", "5550000000", {Step::PerdidasGanancias}, "No se ha indicado la subcuenta de pérdidas y ganancias en la configuración de la empresa."},
        {"", "5550000000", {Step::Cierre}, ""},
        {"1290000000", "5559999999", {Step::Cierre}, "La subcuenta de partidas pendientes (5559999999) no existe."},
        {"1299999999", "5550000000", {Step::Amortizaciones, Step::PerdidasGanancias}, "La subcuenta de pérdidas y ganancias (1299999999) no existe."},
        {"1299999999", "", {Step::Amortizaciones}, ""},
    };
    for (const Case& c : cases) {
        db().Execute(QStringLiteral("UPDATE Config SET Perd_Gana=?,PartPend=?"),
                     {Value(QString::fromLatin1(c.perdGana)), Value(QString::fromLatin1(c.partPend))});
        EXPECT_EQ(YearEndClosing(*company).checkSettings(c.steps), QString::fromUtf8(c.message)) << c.perdGana << " " << c.partPend;
    }
}

TEST_F(YearEndTest, TheEntriesSubaccountsAreCheckedAndEachMissingOneNamed)
{
    generatedCompany();
    EXPECT_EQ(YearEndClosing(*company).checkSettings(kAllSteps), QString());
    // Removes the depreciation expense subaccount and the equity target of 8300000001.
    db().Execute(QStringLiteral("DELETE FROM Subcuentas WHERE Codigo IN ('6810000000','1330000000')"));
    // Each missing subaccount is named on its own line, joined by "\r\n": the depreciation step's
    // first, then the profit and loss step's.
    EXPECT_EQ(YearEndClosing(*company).checkSettings(kAllSteps),
              QStringLiteral("La subcuenta 6810000000 del asiento de amortizaciones no existe.\r\n"
                             "La subcuenta 1330000000, destino de la 8300000001 en el asiento de pérdidas y ganancias, "
                             "no existe."));
    // The closing step alone uses neither subaccount, so it passes.
    EXPECT_EQ(YearEndClosing(*company).checkSettings({Step::Cierre}), QString());
}

TEST_F(YearEndTest, TheOpeningMakesTheSubaccountsTheNextCompanyLacks)
{
    generatedCompany();
    // Extra fields on the customer, so the test can check that the opening copies them.
    db().Execute(QStringLiteral("UPDATE Subcuentas SET NIF='B12345678',Ctrl347='S',Pais='ES' WHERE Codigo='4300000001'"));
    YearEndClosing closing(*company);
    runAll(closing);
    TEMPRESA* next = openNextCompany();
    ASSERT_NE(next, nullptr);
    SqliteDataSource& n = *next->database();
    // Clearing the audit leaves only the opening's own rows to count.
    n.Execute(QStringLiteral("DELETE FROM RegistroDatos"));
    const QString kUnknown = QStringLiteral("SELECT DISTINCT Cuenta FROM Diario WHERE Cuenta NOT IN (SELECT Codigo FROM Subcuentas)");
    const qint64 before = n.QueryValue(QStringLiteral("SELECT count(*) FROM Subcuentas")).toInt();
    ASSERT_TRUE(closing.writeOpening(*next));
    // After the opening, every account used in the next company's journal has a subaccount there.
    EXPECT_TRUE(n.QueryArray(kUnknown).isEmpty());
    const QString kCustomer = QStringLiteral("SELECT Titulo||'|'||Tipo||'|'||NIF||'|'||Ctrl347||'|'||Pais FROM Subcuentas "
                                             "WHERE Codigo='4300000001'");
    ASSERT_FALSE(db().QueryValue(kCustomer).toText().isEmpty());
    EXPECT_EQ(n.QueryValue(kCustomer).toText(), db().QueryValue(kCustomer).toText());
    const qint64 made = n.QueryValue(QStringLiteral("SELECT count(*) FROM Subcuentas")).toInt() - before;
    EXPECT_GT(made, 0);
    // Each subaccount the opening creates leaves exactly one audit row.
    EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT count(*) FROM RegistroDatos WHERE Tabla='Subcuentas' AND Op='New' AND "
                                          "Info='Apertura del ejercicio'")).toInt(), made);
    EXPECT_EQ(checkBookInvariants(n), QStringList());
    EXPECT_EQ(checkBookInvariants(db()), QStringList());

    // A second opening finds them there.
    ASSERT_TRUE(closing.writeOpening(*next));
    // The count is unchanged, so the second opening created no subaccounts and logged none.
    EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT count(*) FROM RegistroDatos WHERE Tabla='Subcuentas'")).toInt(), made);
}

TEST_F(YearEndTest, EquityAccountsCloseToTheirPrefixTarget)
{
    // Each pair is a subaccount and the subaccount it closes to. Codes such as 8310000000 and
    // 9700000000 fall through to the pending subaccount passed in, here 5550000000.
    const std::pair<const char*, const char*> cases[] = {
        {"8300000001", "1330000000"}, {"8310000000", "5550000000"}, {"8100000000", "1340000000"},
        {"8130000000", "1341000000"}, {"8500000000", "1150000000"}, {"9420000000", "1320000000"},
        {"9990000000", "1330000000"}, {"9700000000", "5550000000"},
    };
    for (const auto& [cuenta, target] : cases)
        EXPECT_EQ(equityTarget(QString::fromLatin1(cuenta), QStringLiteral("5550000000")), QString::fromLatin1(target)) << cuenta;
}

TEST_F(YearEndTest, AFailingStepLeavesNoEntryNoAuditRowAndNoSchedulePosted)
{
    generatedCompany();
    const qint64 lines = count(QStringLiteral("Diario"));
    // Any update of Config aborts. Both steps write their entry number to Config, so each one
    // fails inside its transaction.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER failing BEFORE UPDATE ON Config BEGIN SELECT RAISE(ABORT,'disco lleno'); END"));
    YearEndClosing closing(*company);
    EXPECT_THROW(closing.postDepreciation(), Error);
    EXPECT_THROW(closing.postClosing(), Error);
    EXPECT_EQ(count(QStringLiteral("Diario")), lines);
    EXPECT_EQ(count(QStringLiteral("RegistroDatos")), 0);
    // Only the row that was already depreciated keeps a nonzero amount, so the failed step left no
    // period posted.
    EXPECT_EQ(count(QStringLiteral("Amortizaciones"), QStringLiteral("Amortizado<>0")), 1);
    db().Execute(QStringLiteral("DROP TRIGGER failing"));
    // Once the trigger is gone, the same object posts normally.
    EXPECT_FALSE(closing.postDepreciation().isEmpty());
}

TEST_F(YearEndTest, AFailedRemovalRemovesNothing)
{
    openingAndThreeEntries();
    YearEndClosing closing(*company);
    const Numbers first = runAll(closing);
    const qint64 lines = count(QStringLiteral("Diario"));
    const qint64 audit = count(QStringLiteral("RegistroDatos"));
    // Only deleting the closing entry's lines is blocked. The other steps' removals must be undone
    // with it, which the checks below confirm.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER failing BEFORE DELETE ON Diario WHEN old.Asiento=? "
                                "BEGIN SELECT RAISE(ABORT,'bloqueado'); END").replace(u'?', u'\'' + first.cierre + u'\''));
    EXPECT_THROW(closing.removePrevious(kAllSteps), Error);
    EXPECT_EQ(count(QStringLiteral("Diario")), lines);
    EXPECT_EQ(count(QStringLiteral("RegistroDatos")), audit);
    // AsientoPYG keeps its number, so the config change was rolled back as well.
    EXPECT_EQ(config("AsientoPYG"), first.pyg);
}

TEST_F(YearEndTest, TheOpeningEntryIsTheClosingEntrySwappedAndReplacedOnARerun)
{
    generatedCompany();
    YearEndClosing closing(*company);
    const Numbers numbers = runAll(closing);
    TEMPRESA* next = openNextCompany();
    ASSERT_NE(next, nullptr);
    SqliteDataSource& n = *next->database();
    n.Execute(QStringLiteral("DELETE FROM RegistroDatos"));
    const auto opening = [&] {
        QStringList lines;
        // Opening lines have entry number 000000, dated 1 January of the next year. "Apertura" is
        // turned into "Cierre" in the concept so the lines can be compared with the closing
        // entry's lines.
        for (const Row& r : n.QueryArray(QStringLiteral("SELECT Apunte,Cuenta,DH,Concepto,Debe,Haber FROM Diario WHERE "
                                                        "Fecha=? AND Asiento='000000' ORDER BY Apunte"),
                                         {Value(QDate(2025, 1, 1))}))
            lines << QStringList{r.value(0).toText(), r.value(1).toText(), r.value(2).toText(),
                                 r.value(3).toText().replace(QStringLiteral("Apertura"), QStringLiteral("Cierre")),
                                 amount(r.value(4)).toFixed(), amount(r.value(5)).toFixed()}
                         .join(u' ');
        return lines;
    };
    ASSERT_TRUE(closing.writeOpening(*next));
    const QStringList first = opening();
    EXPECT_EQ(first, swapped(entry(numbers.cierre)));
    ASSERT_TRUE(closing.writeOpening(*next));
    // The second opening replaces the first instead of adding to it. The journal holds only its
    // lines.
    EXPECT_EQ(opening(), first);
    EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt(), first.size());
    EXPECT_EQ(checkBookInvariants(n), QStringList());
    // The audit shows the first write, then the rerun's deletion, then its new write, all of the
    // same entry.
    EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT group_concat(Op||' '||Registro||' '||Info,'|') FROM RegistroDatos "
                                          "WHERE Tabla='Diario!'")).toText(),
              QStringLiteral("New 01/01/2025,000000 Apertura del ejercicio|Del 01/01/2025,000000 Apertura del ejercicio|"
                             "New 01/01/2025,000000 Apertura del ejercicio"));
}

TEST_F(YearEndTest, AnUnbalancedClosedYearOpensWithTheDifferenceOnTheOtherSide)
{
    line(day(3, 1), "000001", "000002", "5720000000", 10000, 0);
    line(day(3, 1), "000001", "000004", "4300000001", 0, 9950);
    YearEndClosing closing(*company);
    TEMPRESA* next = openNextCompany();
    ASSERT_NE(next, nullptr);
    // The next company has its own pending-items subaccount, and the opening's difference goes
    // there.
    next->database()->Execute(QStringLiteral("UPDATE Config SET PartPend='5550000009'"));
    // Opening lines mirror the closing: the customer is credited 99.50 and the bank debited
    // 100.00. The 0.50 difference falls on the credit side, the opposite of the closing's debit.
    EXPECT_EQ(closing.openingLines(*next),
              YearEndLines({{QStringLiteral("4300000001"), QStringLiteral("H"), QStringLiteral("Apertura del ejercicio"), Amount(), cents(9950)},
                            {QStringLiteral("5720000000"), QStringLiteral("D"), QStringLiteral("Apertura del ejercicio"), cents(10000), Amount()},
                            {QStringLiteral("5550000009"), QStringLiteral("H"), QStringLiteral("Descuadre de la apertura"), Amount(), cents(50)}}));
}

TEST_F(YearEndTest, AFailedOpeningKeepsTheOldOne)
{
    openingAndThreeEntries();
    YearEndClosing closing(*company);
    TEMPRESA* next = openNextCompany();
    ASSERT_NE(next, nullptr);
    SqliteDataSource& n = *next->database();
    // An existing opening of 5.00 in the next company, which the failed opening must leave as it
    // was.
    line(n, QDate(2025, 1, 1), "000000", "000002", "5720000000", 500, 0);
    line(n, QDate(2025, 1, 1), "000000", "000004", "4300000001", 0, 500);
    n.Execute(QStringLiteral("DELETE FROM RegistroDatos"));
    // Every journal insert aborts, so the new opening fails after the old one would have been
    // removed.
    n.Execute(QStringLiteral("CREATE TEMP TRIGGER failing BEFORE INSERT ON Diario BEGIN SELECT RAISE(ABORT,'lleno'); END"));
    EXPECT_THROW(closing.writeOpening(*next), Error);
    EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT count(*) FROM Diario WHERE Asiento='000000'")).toInt(), 2);
    EXPECT_EQ(n.QueryValue(QStringLiteral("SELECT count(*) FROM RegistroDatos")).toInt(), 0);
}

TEST_F(YearEndTest, TheStockEntryIsPostedBeforeTheProfitAndLossTakesItsLines)
{
    openingAndThreeEntries();
    db().ExecuteScript(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('3000000000','Mercaderías','D'),"
                                      "('6100000000','Variación de existencias','D')"));
    YearEndClosing closing(*company);
    // An empty line list posts no entry and returns an empty number.
    EXPECT_EQ(closing.postStockRegularization({}), QString());
    const QString stock = closing.postStockRegularization(
        {{QStringLiteral("3000000000"), QStringLiteral("D"), kStockConcept, cents(2000), Amount()},
         {QStringLiteral("6100000000"), QStringLiteral("H"), kStockConcept, Amount(), cents(2000)}});
    EXPECT_EQ(config("AsientoRegul"), stock);
    const QString pyg = closing.postProfitAndLoss();
    // The profit and loss entry closes 6100000000's 20.00 credit from the stock entry with a
    // debit.
    EXPECT_FALSE(entry(pyg).filter(QStringLiteral("6100000000 D Pérdidas y ganancias 20.00 0.00")).isEmpty());
    // Removing the regularization step deletes its entry and clears AsientoRegul.
    closing.removePrevious({Step::Regularizacion});
    EXPECT_EQ(entry(stock), QStringList());
    EXPECT_EQ(config("AsientoRegul"), QString());
}

}  // namespace
}  // namespace lodrix::test
