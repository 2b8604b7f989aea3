/*
 * Checks the trial balance. computeTrialBalance sums the journal between two dates and two
 * accounts at the chart levels the options name. writeTrialBalance prints those sums with a
 * balance per row and a totals row, and returns the totals. The journal holds five balanced
 * entries. Tests add lines for a negative balance, a subaccount outside the chart, a second
 * company, a cancelled run and a generated year. They check row codes, amounts and column counts,
 * and that no attached database or temporary table is left on the connection.
 */
#include "reportfixture.h"

#include "core/empresas.h"
#include "failingprompter.h"
#include "reports/sumasaldos.h"
#include "yeargen.h"

namespace lodrix::test {
namespace {

class TrialBalanceTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        if (HasFatalFailure())
            return;
        fillJournal(db());
    }

    // Five entries; every debit and every credit sums to 330.00.
    static void fillJournal(SqliteDataSource& d)
    {
        line(d, day(2, 10), "000001", "000002", "4300000001", 12100, 0);
        line(d, day(2, 10), "000001", "000004", "7000000000", 0, 12100);
        line(d, day(3, 5), "000002", "000002", "6000000000", 5000, 0);
        line(d, day(3, 5), "000002", "000004", "5720000000", 0, 5000);
        line(d, day(4, 7), "000003", "000002", "5720000000", 12100, 0);
        line(d, day(4, 7), "000003", "000004", "4300000001", 0, 12100);
        line(d, day(5, 9), "000004", "000002", "4300000002", 3000, 0);
        line(d, day(5, 9), "000004", "000004", "7050000001", 0, 3000);
        // Entry 000005 is the only one that touches 6210000000, which gives the chart's 621
        // account a row.
        line(d, day(6, 1), "000005", "000002", "6210000000", 800, 0);
        line(d, day(6, 1), "000005", "000004", "5720000000", 0, 800);
    }

    // nNivel1 and nNivel2 take desde and hasta. The account range 1 to 9 over the whole year takes
    // in every line.
    TrialBalanceOptions levels(int desde, int hasta)
    {
        TrialBalanceOptions o;
        o.nNivel1 = desde;
        o.nNivel2 = hasta;
        o.from = day(1, 1);
        o.to = day(12, 31);
        o.fromAccount = QStringLiteral("1");
        o.toAccount = QStringLiteral("9");
        return o;
    }

    TrialBalanceTotals list(const TrialBalanceOptions& o, RecordingListingSink& sink)
    {
        TestProgressRunner progress;
        return writeTrialBalance(sink, o, computeTrialBalance(*company, o), progress);
    }

    // The code is the first word of each first cell. A row whose first cell is empty yields an
    // empty code.
    static QStringList codes(const RecordingListingSink& sink)
    {
        QStringList result;
        for (const QString& cell : firstCells(sink))
            result << cell.section(u' ', 0, 0);
        return result;
    }
    // This is the last value of the last totals row, which holds the difference between total
    // debit and total credit.
    static QString differenceCell(const RecordingListingSink& sink)
    {
        return sink.totals().last().values.last().toText();
    }
};

TEST_F(TrialBalanceTest, EachSingleLevelFoldsEverySubaccountIntoItsAccountAndTotalsAllLines)
{
    // Level 4 lists 4300 beside 3-digit accounts, because 572, 600, 621, 700 and 705 have no
    // 4-digit account in the chart. Level 2 folds 700 and 705 into 70.
    const std::initializer_list<std::pair<int, QStringList>> cases{
        {10, {"4300000001", "4300000002", "5720000000", "6000000000", "6210000000", "7000000000", "7050000001"}},
        {6, {"430000", "572", "600", "621", "700", "705"}},
        {4, {"4300", "572", "600", "621", "700", "705"}},  // 3-digit accounts without subdivision
        {3, {"430", "572", "600", "621", "700", "705"}},
        {2, {"43", "57", "60", "62", "70"}},
        {1, {"4", "5", "6", "7"}},
    };
    for (const auto& [level, expected] : cases) {
        RecordingListingSink sink;
        const TrialBalanceTotals totals = list(levels(level, level), sink);
        EXPECT_EQ(codes(sink), expected) << level;
        // Each subaccount in the journal has an account at every level listed here, so the totals
        // stay at 330.00.
        EXPECT_EQ(totals.debe, cents(33000)) << level;
        EXPECT_EQ(totals.haber, cents(33000)) << level;
        // Equal totals leave a difference with neither a D nor an H side.
        EXPECT_FALSE(differenceCell(sink).trimmed().endsWith(u'D') || differenceCell(sink).trimmed().endsWith(u'H'));
    }
}

// A listing runs to its end without a message or a question.
TEST_F(TrialBalanceTest, RunsWithoutAskingAnything)
{
    FailingPrompter noQuestions;
    RecordingListingSink sink;
    const TrialBalanceTotals totals = list(levels(3, 3), sink);
    EXPECT_EQ(totals.debe, cents(33000));
    EXPECT_FALSE(sink.rows().isEmpty());
}

TEST_F(TrialBalanceTest, RowsCarryTheSumsAndTheBalanceByNature)
{
    RecordingListingSink sink;
    list(levels(3, 3), sink);
    const ValueList cuentas430 = sink.rows().at(0);
    EXPECT_EQ(cuentas430.at(0).toText(), QStringLiteral("430 Clientes"));
    // 430 gathers 121.00 + 30.00 of debit against 121.00 of credit. As a debit-nature account its
    // balance is 151.00 - 121.00 = 30,00 D.
    EXPECT_EQ(amount(cuentas430.at(1)), cents(15100));
    EXPECT_EQ(amount(cuentas430.at(2)), cents(12100));
    EXPECT_EQ(cuentas430.at(3).toText().trimmed(), QStringLiteral("30,00 D"));
    // Rows come in code order 430, 572, 600, 621, 700, so row 4 is 700.
    const ValueList ventas = sink.rows().at(4);  // credit nature: credit minus debit
    EXPECT_EQ(ventas.at(3).toText().trimmed(), QStringLiteral("121,00 H"));
    // The label on the line of the figures, not on a line of its own above them.
    EXPECT_EQ(sink.totals().last().texts, QStringList{});
    EXPECT_EQ(sink.totals().last().values.value(0).toText(), QStringLiteral("Totales..."));
}

TEST_F(TrialBalanceTest, SeveralLevelsListEachAccountAfterWhatItHoldsAndTotalTheDetailedLevel)
{
    RecordingListingSink sink;
    const TrialBalanceTotals totals = list(levels(10, 3), sink);
    // Each subaccount comes before the accounts that hold it, longest code first, and an empty row
    // separates the groups.
    EXPECT_EQ(codes(sink), (QStringList{"4300000001", "4300000002", "430000", "4300", "430", "",  //
                                        "5720000000", "572", "", "6000000000", "600", "", "6210000000", "621", "",
                                        "7000000000", "700", "", "7050000001", "705"}));
    // The code is padded to ten characters before the title: 430000 plus four spaces, then one
    // separator.
    EXPECT_EQ(firstCells(sink).at(2), QStringLiteral("430000     Clientes nacionales"));
    EXPECT_EQ(totals.debe, cents(33000));  // subaccount rows only
    EXPECT_EQ(totals.haber, cents(33000));

    RecordingListingSink widened;
    const TrialBalanceTotals t64 = list(levels(6, 4), widened);
    EXPECT_EQ(codes(widened).mid(0, 3), (QStringList{"430000", "4300", "430"}));
    EXPECT_TRUE(codes(widened).contains(QStringLiteral("572")));
    // 572 is still listed between levels 6 and 4 even though it has no 6- or 4-digit account, and
    // the debit total stays at 330.00.
    EXPECT_EQ(t64.debe, cents(33000));  // the 3-digit accounts carry the totals
}

TEST_F(TrialBalanceTest, ListOnlyFiltersRowsAndTheTotalsFollowTheListedRows)
{
    // Entry 000006 debits the bank and credits 600 with 60.00, which leaves 600 at 50.00 debit
    // against 60.00 credit.
    line(day(7, 1), "000006", "000002", "5720000000", 6000, 0);
    line(day(7, 1), "000006", "000004", "6000000000", 0, 6000);  // 600 now has a credit balance
    auto o = levels(10, 10);
    o.listOnly = ListOnly::NegativeBalance;
    RecordingListingSink sink;
    const TrialBalanceTotals totals = list(o, sink);
    EXPECT_EQ(codes(sink), QStringList{"6000000000"});
    // Only the listed row counts toward the totals: 50.00 - 60.00 gives a difference of 10,00 H.
    EXPECT_EQ(totals.debe, cents(5000));
    EXPECT_EQ(totals.haber, cents(6000));
    EXPECT_TRUE(differenceCell(sink).trimmed().endsWith(QStringLiteral("10,00 H"))) << differenceCell(sink).toStdString();

    o.listOnly = ListOnly::PositiveBalance;
    RecordingListingSink positive;
    list(o, positive);
    // 4300000001 has 121.00 on each side, a zero balance, so it counts as neither positive nor
    // negative.
    EXPECT_FALSE(codes(positive).contains(QStringLiteral("4300000001")));  // balance 0
    EXPECT_FALSE(codes(positive).contains(QStringLiteral("6000000000")));
}

TEST_F(TrialBalanceTest, PeriodAndAccountRangeBoundTheLines)
{
    auto o = levels(10, 10);
    // The period 01/03 to 30/04 takes entries 000002 and 000003, and the account range 5 to 6 then
    // drops 4300000001.
    o.from = day(3, 1);
    o.to = day(4, 30);
    o.fromAccount = QStringLiteral("5");
    o.toAccount = QStringLiteral("6");  // up to "6999999999"
    RecordingListingSink sink;
    list(o, sink);
    EXPECT_EQ(codes(sink), (QStringList{"5720000000", "6000000000"}));
}

TEST_F(TrialBalanceTest, ASubaccountNoAccountHoldsIsLeftOutOfASingleLevel)
{
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('8000000000','Sin cuenta','D')"));
    // No account in the chart holds 8000000000.
    line(day(8, 1), "000007", "000002", "8000000000", 999, 0);
    line(day(8, 1), "000007", "000004", "5720000000", 0, 999);
    RecordingListingSink sink;
    const TrialBalanceTotals totals = list(levels(3, 3), sink);
    EXPECT_FALSE(codes(sink).contains(QStringLiteral("800")));
    EXPECT_EQ(totals.debe, cents(33000));
    // Only the bank's 9.99 credit from this entry is kept: 330.00 + 9.99 = 339.99 against 330.00
    // of debit.
    EXPECT_EQ(totals.haber, cents(33999));
}

TEST_F(TrialBalanceTest, SpreadsheetOutputHasTheBalanceAsANumberAndTheLetterApart)
{
    // A sink built with true gets a fifth column, so the balance 30.00 is a number and its side D
    // is a separate text cell.
    RecordingListingSink sink(true);
    list(levels(3, 3), sink);
    const QList<ListingColumn> columns = sink.columns();
    ASSERT_EQ(columns.size(), 5);
    const ValueList first = sink.rows().first();
    EXPECT_EQ(amount(first.at(3)), cents(3000));
    EXPECT_EQ(first.at(4).toText(), QStringLiteral("D"));
}

// Two companies: the second one plain or enciphered, attached only while
// the sums are read.
TEST_F(TrialBalanceTest, TwoCompaniesSideBySideOrConsolidatedAndNothingIsLeftAttached)
{
    // The loop runs once per second-company code, each with its own file, and expects the same
    // figures both times.
    for (const char* code : {"ABC", "002"}) {
        TEMPRESA* other = openSecondCompany(QString::fromLatin1(code));
        ASSERT_NE(other, nullptr);
        SqliteDataSource& d2 = *other->database();
        // The second company has a single 10.00 entry, bank against sales.
        line(d2, day(2, 1), "000001", "000002", "5720000000", 1000, 0);
        line(d2, day(2, 1), "000001", "000004", "7000000000", 0, 1000);

        auto o = levels(3, 3);
        o.second = other;
        o.mode = TrialBalanceMode::Consolidated;
        RecordingListingSink consolidated;
        const TrialBalanceTotals sum = list(o, consolidated);
        // Consolidated mode sums both journals: 330.00 + 10.00 = 340.00 on each side.
        EXPECT_EQ(sum.debe, cents(34000)) << code;
        EXPECT_EQ(sum.haber, cents(34000));
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u',').toStdString();

        o.mode = TrialBalanceMode::TwoCompanies;
        RecordingListingSink sideBySide;
        // In side-by-side mode each company keeps its own totals, debe for this one and debe2 for
        // the second, over six columns.
        const TrialBalanceTotals pair = list(o, sideBySide);
        EXPECT_EQ(sideBySide.columns().size(), 6);
        EXPECT_EQ(pair.debe, cents(33000));
        EXPECT_EQ(pair.debe2, cents(1000));
        const ValueList bancos = sideBySide.rows().at(1);  // 572: 63.00 here, 10.00 there
        EXPECT_EQ(amount(bancos.at(3)), cents(1000));
        // 572 is 63.00 here (121.00 debit against 50.00 + 8.00 credit) and 10.00 in the second
        // company, so column 5 shows 73,00 D.
        EXPECT_EQ(bancos.at(5).toText().trimmed(), QStringLiteral("73,00 D"));
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

TEST_F(TrialBalanceTest, ACancelledListingHasNoTotalsRow)
{
    // The 150 subaccounts and their lines go in inside one transaction.
    db().BeginTrans();
    for (int i = 0; i < 150; ++i) {
        // A code is 57210 followed by the index zero-filled to five digits; for example, i = 7
        // gives 5721000007.
        const QString code = QStringLiteral("57210%1").arg(i, 5, 10, QLatin1Char('0'));
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,'Banco','D')"), {Value(code)});
        line(db(), day(9, 1), "000009", QByteArray::number(i).constData(), code.toLatin1().constData(), 100, 0);
    }
    db().CommitTrans();
    TestProgressRunner progress;
    progress.cancelAtCheck = 1;
    RecordingListingSink sink;
    const auto o = levels(10, 10);
    progressRunner().run(QString(), QString(), [&](Progress& p) {
        writeTrialBalance(sink, o, computeTrialBalance(*company, o), p);
    });
    // The run stops part-way, so fewer than 150 rows are written and no totals row follows.
    EXPECT_LT(sink.rows().size(), 150);
    EXPECT_TRUE(sink.totals().isEmpty());
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(TrialBalanceTest, OnAGeneratedYearTheTotalsAreTheSumsOfAllLines)
{
    // The generated year replaces both the journal and the subaccounts, so the expected sums are
    // read back from the database.
    generatedYear(3000);
    const Amount debe = amount(db().QueryValue(QStringLiteral("SELECT Sum(Debe) FROM Diario")));
    const Amount haber = amount(db().QueryValue(QStringLiteral("SELECT Sum(Haber) FROM Diario")));
    RecordingListingSink sink;
    const TrialBalanceTotals totals = list(levels(10, 10), sink);
    EXPECT_EQ(totals.debe, debe);
    EXPECT_EQ(totals.haber, haber);
    // At level 10 there is one row per distinct subaccount in the journal.
    EXPECT_EQ(sink.rows().size(),
              db().QueryValue(QStringLiteral("SELECT count(DISTINCT Cuenta) FROM Diario")).toInt());
    const QString difference = differenceCell(sink).trimmed();
    // A difference that ends in neither D nor H means total debit equals total credit.
    EXPECT_FALSE(difference.endsWith(u'D') || difference.endsWith(u'H')) << difference.toStdString();
}

}  // namespace
}  // namespace lodrix::test
