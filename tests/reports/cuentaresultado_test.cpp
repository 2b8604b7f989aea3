/*
 * Checks the profit and loss listing. A fixed journal with one sale and one purchase is summed by
 * computeProfitLoss over the whole year. writeProfitLoss then writes it into a recording sink,
 * whose rows the tests read back. Each row pairs an expense account (columns 0 and 1) with an
 * income account (columns 2 and 3), followed by the totals, an empty row and the profit or loss.
 * SetUp adds the base lines, and some tests add more lines or change Config before listing again.
 */
#include "reportfixture.h"

#include "reports/cuentaresultado.h"

namespace lodrix::test {
namespace {

class ProfitLossTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Entry 000001 debits 151.00 to the customer and credits 121.00 to 700 and 30.00 to 705.
        // Entry 000002 debits 50.00 to 600 and 8.00 to 621 against the bank, so expenses total
        // 58.00 and income 151.00.
        line(day(2, 10), "000001", "000002", "4300000001", 15100, 0);
        line(day(2, 10), "000001", "000004", "7000000000", 0, 12100);
        line(day(2, 10), "000001", "000006", "7050000001", 0, 3000);
        line(day(3, 5), "000002", "000002", "6000000000", 5000, 0);
        line(day(3, 5), "000002", "000004", "6210000000", 800, 0);
        line(day(3, 5), "000002", "000006", "5720000000", 0, 5800);
    }

    // Options for the whole year at detail level nivel; the tests use 3 and 10.
    ProfitLossOptions level(int nivel)
    {
        ProfitLossOptions o;
        o.nivel = nivel;
        o.from = day(1, 1);
        o.to = day(12, 31);
        return o;
    }

    ProfitLossTotals list(const ProfitLossOptions& o, RecordingListingSink& sink)
    {
        TestProgressRunner progress;
        return writeProfitLoss(sink, computeProfitLoss(*company, o), progress);
    }

    // Collects one column of every recorded row as trimmed text, so codes can be compared without
    // their padding.
    static QStringList cells(const RecordingListingSink& sink, int column)
    {
        QStringList result;
        for (const ValueList& row : sink.rows())
            result << row.value(column).toText().trimmed();
        return result;
    }
};

TEST_F(ProfitLossTest, ExpensesAndIncomeInPairsWithTheirTotalsAndTheProfit)
{
    RecordingListingSink sink;
    const ProfitLossTotals totals = list(level(3), sink);
    EXPECT_EQ(totals.gastos, cents(5800));
    EXPECT_EQ(totals.ingresos, cents(15100));
    const QList<ValueList> rows = sink.rows();
    ASSERT_EQ(rows.size(), 5);  // two pairs, totals, empty, result
    EXPECT_EQ(rows[0].at(0).toText(), QStringLiteral("600 Compras de mercaderías"));
    EXPECT_EQ(amount(rows[0].at(1)), cents(5000));
    EXPECT_EQ(rows[0].at(2).toText(), QStringLiteral("700 Ventas de mercaderías"));
    EXPECT_EQ(amount(rows[0].at(3)), cents(12100));
    EXPECT_EQ(amount(rows[2].at(1)), cents(5800));
    EXPECT_EQ(amount(rows[2].at(3)), cents(15100));
    // The result label is right-justified to 58 characters in the expense column, and 151.00 minus
    // 58.00 gives a profit of 93.00.
    EXPECT_EQ(rows[4].at(0).toText(), QStringLiteral("BENEFICIOS ").rightJustified(58));
    EXPECT_EQ(amount(rows[4].at(1)), cents(9300));
    EXPECT_EQ(sink.count(RecordingListingSink::Kind::Separator), 1);
}

TEST_F(ProfitLossTest, LossesGoUnderIncomeAndEqualSidesAreAProfitOfNothing)
{
    // Another 93.00 of expense brings expenses to 151.00, equal to income, so the result stays
    // under BENEFICIOS with zero.
    line(day(4, 1), "000003", "000002", "6210000000", 9300, 0);
    line(day(4, 1), "000003", "000004", "5720000000", 0, 9300);
    RecordingListingSink equal;
    list(level(10), equal);
    EXPECT_EQ(equal.rows().last().at(0).toText().trimmed(), QStringLiteral("BENEFICIOS"));
    EXPECT_TRUE(amount(equal.rows().last().at(1)).isZero());

    // One more cent tips the balance: the loss of 0.01 goes to the income side, columns 2 and 3,
    // labelled PERDIDAS.
    line(day(4, 2), "000004", "000002", "6210000000", 1, 0);
    line(day(4, 2), "000004", "000004", "5720000000", 0, 1);
    RecordingListingSink loss;
    list(level(10), loss);
    EXPECT_EQ(loss.rows().last().at(2).toText(), QStringLiteral("PERDIDAS ").rightJustified(58));
    EXPECT_EQ(amount(loss.rows().last().at(3)), cents(1));
}

TEST_F(ProfitLossTest, BalancedAccountsAreLeftOutAndUnheldLinesShareARowWithoutCode)
{
    line(day(5, 1), "000005", "000002", "6000000000", 0, 5000);  // 600 now balanced
    line(day(5, 1), "000005", "000004", "5720000000", 5000, 0);
    line(day(5, 2), "000006", "000002", "6990000001", 250, 0);  // no subaccount, no account
    line(day(5, 2), "000006", "000004", "5720000000", 0, 250);
    // Both levels must give the same order. The line with neither subaccount nor account sorts
    // first with an empty code, followed by 621. 600 no longer appears because its debit and
    // credit cancel.
    for (int nivel : {10, 3}) {
        RecordingListingSink sink;
        list(level(nivel), sink);
        const QStringList gastos = cells(sink, 0).mid(0, 2);
        EXPECT_EQ(gastos.at(0), QString()) << nivel;  // the unheld line's row comes first, with no code
        EXPECT_TRUE(gastos.at(1).startsWith(u"621")) << nivel;
        EXPECT_EQ(amount(sink.rows().at(0).at(1)), cents(250));
    }
}

TEST_F(ProfitLossTest, TheYearEndEntriesDoNotChangeTheResult)
{
    RecordingListingSink before;
    const ProfitLossTotals t0 = list(level(10), before);
    // Entry 000100 moves every group 6 and 7 balance into 129. Once Config names it as AsientoPYG
    // with a closing date, the listing must skip it and give exactly the rows it gave before.
    line(day(12, 31), "000100", "000002", "7000000000", 12100, 0);
    line(day(12, 31), "000100", "000004", "7050000001", 3000, 0);
    line(day(12, 31), "000100", "000006", "6000000000", 0, 5000);
    line(day(12, 31), "000100", "000008", "6210000000", 0, 800);
    line(day(12, 31), "000100", "000010", "1290000000", 0, 9300);
    db().Execute(QStringLiteral("UPDATE Config SET FechaCierre=?,AsientoPYG='000100',AsientoCierre='000101'"),
                 {Value(day(12, 31))});
    // The config table is refreshed so the company reads the new closing settings.
    company->configTable()->Refresh();
    RecordingListingSink after;
    const ProfitLossTotals t1 = list(level(10), after);
    EXPECT_EQ(t1.gastos, t0.gastos);
    EXPECT_EQ(t1.ingresos, t0.ingresos);
    EXPECT_EQ(after.rows(), before.rows());
}

TEST_F(ProfitLossTest, TheSectionRangeKeepsTheDigitsAfterTheGroup)
{
    auto o = level(3);
    // The section bounds compare the digits after the group digit. So 20 to 29 keeps only 621 (its
    // 21) and leaves 600, 700 and 705 out, giving 8.00 of expense and no income.
    o.desdeSeccion = QStringLiteral("20");
    o.hastaSeccion = QStringLiteral("29");
    RecordingListingSink sink;
    const ProfitLossTotals totals = list(o, sink);
    EXPECT_EQ(totals.gastos, cents(800));
    EXPECT_TRUE(totals.ingresos.isZero());
    EXPECT_TRUE(cells(sink, 0).first().startsWith(u"621"));
}

}  // namespace
}  // namespace lodrix::test
