/*
 * Tests the year-end stock regularization. AsientoExistencias turns stock rows (opening and
 * closing amount per group 3 subaccount) into entry lines, using the per-group accounts held in
 * StockAccounts. stockRows reads those rows from a company's journal. StockSimulation posts the
 * same regularization into a BalanceFormulas variable set instead of the journal. The fixture
 * creates the group 3, 6 and 7 accounts and subaccounts, and a journal with a 1,000.00 opening
 * stock, a purchase and a closing entry.
 */
#include "reportfixture.h"

#include "reports/balanceformula.h"
#include "reports/existencias.h"

namespace lodrix::test {
namespace {

// Builds a stock row from cents; tipo is the nature, D for debit and H for credit.
StockRow row(const char* code, const char* tipo, qint64 inicial, qint64 importe)
{
    StockRow r;
    r.codigo = QString::fromLatin1(code);
    r.tipo = QString::fromLatin1(tipo);
    r.inicial = Amount::fromCents(inicial);
    r.importe = Amount::fromCents(importe);
    return r;
}

StockEntryLine entryLine(const char* cuenta, qint64 debe, qint64 haber)
{
    StockEntryLine l;
    l.cuenta = QString::fromLatin1(cuenta);
    // The side follows the debit amount, so a line with both amounts zero would be marked H.
    l.dh = debe ? QStringLiteral("D") : QStringLiteral("H");
    l.debe = Amount::fromCents(debe);
    l.haber = Amount::fromCents(haber);
    return l;
}

// Each two-digit group maps to the account for its opening stock (ctaIni) and the one for its
// closing stock (ctaFin). Group 39 uses 793 and 693.
StockAccounts accounts()
{
    StockAccounts a;
    a.ctaIni.insert(QStringLiteral("30"), QStringLiteral("6100000000"));
    a.ctaFin.insert(QStringLiteral("30"), QStringLiteral("7100000000"));
    a.ctaIni.insert(QStringLiteral("39"), QStringLiteral("7930000000"));
    a.ctaFin.insert(QStringLiteral("39"), QStringLiteral("6930000000"));
    return a;
}

TEST(StockEntry, TheOpeningStockIsCancelledAndTheClosingStockPostedByNature)
{
    // Debit nature, 1,000.00 opening to 1,200.00 closing: the opening is credited back against
    // 610, and the closing debited against 710. Negative amounts swap both sides. For
    // credit-nature group 39 the opening is cancelled with a debit. A zero amount posts no pair,
    // and an unchanged row posts nothing.
    const struct {
        StockRow row;
        QList<StockEntryLine> lines;
    } cases[] = {
        {row("3000000001", "D", 100000, 120000),
         {entryLine("3000000001", 0, 100000), entryLine("6100000000", 100000, 0), entryLine("3000000001", 120000, 0),
          entryLine("7100000000", 0, 120000)}},
        {row("3000000001", "D", -500, -700),
         {entryLine("3000000001", 500, 0), entryLine("6100000000", 0, 500), entryLine("3000000001", 0, 700),
          entryLine("7100000000", 700, 0)}},
        {row("3900000000", "H", 4000, 0), {entryLine("3900000000", 4000, 0), entryLine("7930000000", 0, 4000)}},
        {row("3900000000", "H", -1, 6000),
         {entryLine("3900000000", 0, 1), entryLine("7930000000", 1, 0), entryLine("3900000000", 0, 6000),
          entryLine("6930000000", 6000, 0)}},
        {row("3900000000", "H", 0, -2), {entryLine("3900000000", 2, 0), entryLine("6930000000", 0, 2)}},
        {row("3000000001", "D", 100000, 100000), {}},  // unchanged
    };
    for (const auto& c : cases) {
        // Each row becomes an entry on its own, so its lines can be compared with the case.
        const StockEntry entry = AsientoExistencias({c.row}, accounts());
        EXPECT_TRUE(entry.error.isEmpty());
        // The message names the code and opening amount of the failing case.
        EXPECT_EQ(entry.lines, c.lines) << c.row.codigo.toStdString() << " " << c.row.inicial.toFixed().toStdString();
        for (const StockEntryLine& l : entry.lines)
            EXPECT_EQ(l.concepto, QStringLiteral("Regularización de existencias"));
    }
}

TEST(StockEntry, AMissingSettingStopsTheEntryWithAMessage)
{
    StockAccounts a = accounts();
    // Group 30's closing account is blanked. The first row is unchanged, but the second goes from
    // 0 to 1.00 and needs that account.
    a.ctaFin.insert(QStringLiteral("30"), QString());
    const StockEntry entry = AsientoExistencias({row("3000000001", "D", 0, 0), row("3000000002", "D", 0, 100)}, a);
    // One missing account drops the whole entry, not just that row's lines, and the message names
    // the setting.
    EXPECT_TRUE(entry.lines.isEmpty());
    EXPECT_TRUE(entry.error.contains(QStringLiteral("CtaFin30"))) << entry.error.toStdString();
    // Unchanged rows need no setting.
    EXPECT_TRUE(AsientoExistencias({row("3100000000", "D", 5, 5)}, a).error.isEmpty());
}

class StockTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Accounts for the stock groups with their natures; 39 and 390 are credit nature, like the
        // income accounts 71 and 710.
        for (const auto& [code, tipo] : {std::pair{"3", "D"}, {"30", "D"}, {"300", "D"}, {"39", "H"}, {"390", "H"},
                                         {"61", "D"}, {"610", "D"}, {"71", "H"}, {"710", "H"}})
            db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,'x',?)"),
                         {Value(QString::fromLatin1(code)), Value(QString::fromLatin1(tipo))});
        // Three group 3 subaccounts in this insertion order, plus the opening (610) and closing
        // (710) stock subaccounts.
        for (const auto& [code, tipo] : {std::pair{"3000000000", "D"}, {"3900000000", "H"}, {"3000000001", "D"},
                                         {"6100000000", "D"}, {"7100000000", "H"}})
            db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,'Existencias',?)"),
                         {Value(QString::fromLatin1(code)), Value(QString::fromLatin1(tipo))});
        // An opening stock of 1,000.00 against 129 and a purchase of 400.00 on 1 March. A closing
        // entry on 31 December empties the stock subaccount.
        line(day(1, 1), "000000", "000002", "3000000000", 100000, 0);
        line(day(1, 1), "000000", "000004", "1290000000", 0, 100000);
        line(day(3, 1), "000001", "000002", "6000000000", 40000, 0);
        line(day(3, 1), "000001", "000004", "5720000000", 0, 40000);
        line(day(12, 31), "000010", "000002", "1290000000", 100000, 0);  // the closing entry
        line(day(12, 31), "000010", "000004", "3000000000", 0, 100000);
    }
};

TEST_F(StockTest, EveryGroupThreeSubaccountHasARowWithItsBalanceWithoutTheClosingEntry)
{
    // Every group 3 subaccount gets a row, even 3000000001, which has no lines.
    QList<StockRow> rows = stockRows(*company);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).codigo, QStringLiteral("3000000000"));
    EXPECT_EQ(rows.at(0).importe, cents(0));  // the closing entry counts until it is set
    // Once Config names 000010 as the closing entry, that entry is left out, and the balance is
    // the 1,000.00 opening.
    db().Execute(QStringLiteral("UPDATE Config SET FechaCierre=?,AsientoCierre='000010'"), {Value(day(12, 31))});
    company->configTable()->Refresh();
    rows = stockRows(*company);
    EXPECT_EQ(rows.at(0).importe, cents(100000));
    EXPECT_EQ(rows.at(0).inicial, cents(100000));
    EXPECT_EQ(rows.at(1).codigo, QStringLiteral("3900000000"));  // stored order
    EXPECT_EQ(rows.at(1).cuentaText(), QStringLiteral("3900000000  Existencias"));
    EXPECT_EQ(rows.at(2).importe, Amount());
    // A date bound reads the balance up to that day, here just the opening entry.
    EXPECT_EQ(stockRows(*company, day(1, 1)).at(0).importe, cents(100000));
}

// The balance mode: what the year-end would post, in the variables.
TEST_F(StockTest, TheBalanceModeSimulatesTheRegularizationInTheVariables)
{
    BalanceFormulas f;
    LineCondition all;
    // The balances are read without the closing entry, as the regularization sees them before the
    // year is closed.
    all.add(QStringLiteral("Asiento<>'000010'"));
    f.aSaldos = CompanyBalances::read(db(), all);
    // _3 is set to 1 so the test can show that a non-stock variable survives the run. 3990000000
    // is set next so it can show that stock variables are cleared.
    f.Calcula(QStringLiteral("_3 = #1"));  // not a stock variable
    f.setVariable(QStringLiteral("3990000000"), FormulaValue::of(cents(555)));
    QList<StockRow> rows = stockRows(*company);
    // The closing stock is raised to 1,200.00, so the simulation regularizes from 1,000.00 to
    // 1,200.00.
    rows[0].importe = cents(120000);
    StockAccounts a;
    a.ctaIni.insert(QStringLiteral("30"), QStringLiteral("6100000000"));
    a.ctaFin.insert(QStringLiteral("30"), QStringLiteral("7100000000"));
    a.perdGana = QStringLiteral("1290000000");
    StockSimulation(f, db(), false, false, a).run(rows);
    // Returns -1 cents for a missing variable, so a variable that was never set cannot pass as
    // zero.
    const auto v = [&f](const char* name) {
        const FormulaValue* value = f.find(QString::fromLatin1(name), false);
        return value ? value->number : Amount::fromCents(-1);
    };
    EXPECT_EQ(v("3000000000"), cents(120000));
    EXPECT_EQ(v("300"), cents(120000));
    EXPECT_EQ(v("3"), cents(120000));
    EXPECT_EQ(v("3990000000"), Amount());  // every stock variable was cleared
    EXPECT_EQ(v("_3"), cents(100));
    EXPECT_EQ(v("610"), cents(100000));  // the opening stock
    EXPECT_EQ(v("710"), cents(120000));  // the closing stock
    // Purchases 400, opening 1,000, closing 1,200: a loss of 200, in 129.
    EXPECT_EQ(v("6"), cents(140000));
    // 129 held the 1,000.00 credited by the opening entry. It takes the 200.00 loss, since
    // 1,200.00 of income is less than 1,400.00 of expenses.
    EXPECT_EQ(v("129"), cents(100000) - cents(20000));
    EXPECT_EQ(v("1290000000"), cents(80000));
    // Evaluating 129 as a formula gives the same value as the variable.
    EXPECT_EQ(f.Calcula(QStringLiteral("129"), false).number, cents(80000));
    EXPECT_EQ(f.find(QStringLiteral("129"), true)->number, Amount());  // the other column untouched
}

}  // namespace
}  // namespace lodrix::test
