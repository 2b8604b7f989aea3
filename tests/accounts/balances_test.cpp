/*
 * Tests subaccount balances and monthly balances against Diario lines the fixture writes directly,
 * and tests the fiscal-period calendar. Each fixture test empties Diario first, and line() numbers
 * every Apunte from a running counter. expectFigures compares debit, credit and balance as Amount,
 * exact to the cent. The boolean given to both balance functions sets the balance's sign: true
 * gives debit minus credit, false gives credit minus debit.
 */
#include "bookguard.h"
#include "accounts/saldosmensuales.h"
#include "accounts/subaccountbalances.h"
#include "companyfixture.h"
#include "platform/amount.h"

using namespace lodrix;

namespace {

class BalancesTest : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Starting from an empty Diario means only the lines each test writes are counted.
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
    }
    void line(const QDate& date, const QString& entry, const QString& account, double debit, double credit)
    {
        test::writeFixtureRows(
            db(), QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,Debe,Haber) VALUES(?,?,?,?,?,?)"),
            {Value(date), Value(entry), Value(QStringLiteral("%1").arg(++number_, 6, 10, QChar(u'0'))), Value(account),
             Value(debit), Value(credit)});
    }
    static void expectFigures(const BalanceFigures& f, double debit, double credit, double balance)
    {
        EXPECT_EQ(f.debit, Amount::fromDouble(debit));
        EXPECT_EQ(f.credit, Amount::fromDouble(credit));
        EXPECT_EQ(f.balance, Amount::fromDouble(balance));
    }

    int number_ = 0;
};

}  // namespace

TEST_F(BalancesTest, OpeningAccumulatedAndCurrentFollowTheNature)
{
    const QString code = QStringLiteral("5720000001");
    // The first line alone makes the opening figures, and the February lines make the accumulated
    // ones. Actual adds both: debit 1000+200=1200, credit 50, balance 1150. The line on 4300000001
    // is not counted.
    line(QDate(2024, 1, 1), "000000", code, 1000.00, 0);
    line(QDate(2024, 2, 3), "000001", code, 200.00, 0);
    line(QDate(2024, 2, 9), "000002", code, 0, 50.00);
    line(QDate(2024, 2, 9), "000002", QStringLiteral("4300000001"), 75.00, 0);

    const SubaccountBalances d = subaccountBalances(db(), code, true);
    expectFigures(d.inicial, 1000, 0, 1000);
    expectFigures(d.acumulado, 200, 50, 150);
    expectFigures(d.actual, 1200, 50, 1150);

    const SubaccountBalances h = subaccountBalances(db(), code, false);
    // With false, debit and credit stay the same but the balance becomes 50-200 = -150.
    expectFigures(h.acumulado, 200, 50, -150);
    expectFigures(h.actual, 1200, 50, -1150);
}

TEST_F(BalancesTest, OnlyAnOpeningLineOrNoLineAtAll)
{
    const QString code = QStringLiteral("1000000000");
    line(QDate(2024, 1, 1), "000000", code, 0, 3000.10);
    const SubaccountBalances b = subaccountBalances(db(), code, false);
    expectFigures(b.inicial, 0, 3000.10, 3000.10);
    expectFigures(b.acumulado, 0, 0, 0);
    expectFigures(b.actual, 0, 3000.10, 3000.10);
    // An empty code matches no line, so every figure is zero.
    expectFigures(subaccountBalances(db(), QString(), true).actual, 0, 0, 0);
}

TEST_F(BalancesTest, LargeAmountsAddUpToTheCent)
{
    const QString code = QStringLiteral("5720000001");
    for (int i = 0; i < 3; ++i)
        line(QDate(2024, 3, 1), "000001", code, 99999999.99, 0.01);
    const SubaccountBalances b = subaccountBalances(db(), code, true);
    // Three debits of 99999999.99 make 29999999997 cents; taking away the three 0.01 credits
    // leaves 29999999994.
    EXPECT_EQ(b.actual.debit, Amount::fromCents(29999999997));
    EXPECT_EQ(b.actual.balance, Amount::fromCents(29999999994));
}

TEST(FiscalPeriods, MonthsFromTheFirstDay)
{
    const struct {
        QDate firstDay;
        QDate firstEnd;
        QDate secondStart;
        QDate lastStart;
        QDate lastEnd;
    } cases[] = {
        {QDate(2024, 1, 1), QDate(2024, 1, 31), QDate(2024, 2, 1), QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {QDate(2024, 7, 15), QDate(2024, 7, 31), QDate(2024, 8, 1), QDate(2025, 6, 1), QDate(2025, 6, 30)},
        // A first day late in a month still ends that month, then whole months.
        {QDate(2024, 1, 31), QDate(2024, 1, 31), QDate(2024, 2, 1), QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {QDate(2023, 12, 28), QDate(2023, 12, 31), QDate(2024, 1, 1), QDate(2024, 11, 1), QDate(2024, 11, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstDay.toString(Qt::ISODate).toStdString());
        const QList<Period> periods = fiscalPeriods(c.firstDay);
        ASSERT_EQ(periods.size(), 12);
        EXPECT_EQ(periods[0].first, c.firstDay);
        EXPECT_EQ(periods[0].last, c.firstEnd);
        EXPECT_EQ(periods[1].first, c.secondStart);
        EXPECT_EQ(periods[11].first, c.lastStart);
        EXPECT_EQ(periods[11].last, c.lastEnd);
        // Each period starts the day after the previous one ends, so the twelve leave no gap.
        for (int i = 1; i < 12; ++i)
            EXPECT_EQ(periods[i].first, periods[i - 1].last.addDays(1));
    }
    EXPECT_EQ(periodLabel(QDate(2024, 1, 1)), "Ene - 2024");
    EXPECT_EQ(periodLabel(QDate(2025, 8, 15)), "Ago - 2025");
}

TEST_F(BalancesTest, MonthlyBalancesCountEveryLineOfEachPeriod)
{
    const QString code = QStringLiteral("5720000001");
    line(QDate(2024, 1, 1), "000000", code, 1000.00, 0);
    line(QDate(2024, 1, 31), "000001", code, 0, 300.00);
    line(QDate(2024, 2, 1), "000002", code, 20.50, 0);
    line(QDate(2024, 12, 31), "000099", code, 0, 720.50);
    // Falls after the twelve periods from 2024-01-01, so no row counts it.
    line(QDate(2025, 1, 1), "000000", code, 5.00, 0);  // the next year
    const QList<MonthlyBalance> rows = monthlyBalances(db(), code, QDate(2024, 1, 1), true);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[0].label, "Ene - 2024");
    // January holds both January lines: 1000 debit less 300 credit gives 700.
    expectFigures(rows[0].figures, 1000, 300, 700);
    expectFigures(rows[1].figures, 20.50, 0, 20.50);
    expectFigures(rows[5].figures, 0, 0, 0);
    EXPECT_EQ(rows[11].label, "Dic - 2024");
    expectFigures(rows[11].figures, 0, 720.50, -720.50);
    // With false only the sign changes: a credit of 720.50 gives +720.50.
    expectFigures(monthlyBalances(db(), code, QDate(2024, 1, 1), false)[11].figures, 0, 720.50, 720.50);

    for (const MonthlyBalance& row : monthlyBalances(db(), QString(), QDate(2024, 1, 1), true))
        expectFigures(row.figures, 0, 0, 0);
}
