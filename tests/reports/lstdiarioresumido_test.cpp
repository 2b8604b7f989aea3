/*
 * Checks the summarised journal. computeJournalSummary groups the journal lines at a chart level
 * into steps, and writeJournalSummary prints each step as a numbered entry with debit and credit
 * rows and a final journal total. The journal holds an opening entry, two January entries and one
 * March entry. closeYearOn adds the profit-and-loss and closing entries and records them and their
 * date in Config; the summary then lists them as steps of their own.
 */
#include "reportfixture.h"

#include "reports/lstdiarioresumido.h"

namespace lodrix::test {
namespace {

class JournalSummaryTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        if (HasFatalFailure())
            return;
        // January has two entries (15/01 and 20/01) and March has one, so February gets no
        // summary.
        openingEntry();
        line(day(1, 15), "000001", "000002", "4300000001", 12100, 0);
        line(day(1, 15), "000001", "000004", "7000000000", 0, 12100);
        line(day(1, 20), "000002", "000002", "4300000002", 3000, 0);
        line(day(1, 20), "000002", "000004", "7050000001", 0, 3000);
        line(day(3, 5), "000003", "000002", "6000000000", 5000, 0);
        line(day(3, 5), "000003", "000004", "5720000000", 0, 5000);
    }

    // A year-end dated before the last month: the P&L entry and the closing entry.
    void closeYearOn(const QDate& date)
    {
        // Income of 121.00 + 30.00 is debited, expenses of 50.00 are credited and the result of
        // 101.00 is credited to 129. The closing entry then moves those 101.00 against the bank.
        line(date, "000010", "000002", "7000000000", 12100, 0);
        line(date, "000010", "000004", "7050000001", 3000, 0);
        line(date, "000010", "000006", "6000000000", 0, 5000);
        line(date, "000010", "000008", "1290000000", 0, 10100);
        line(date, "000011", "000002", "1290000000", 10100, 0);
        line(date, "000011", "000004", "5720000000", 0, 10100);
        db().Execute(QStringLiteral("UPDATE Config SET FechaCierre=?,AsientoPYG='000010',AsientoCierre='000011'"),
                     {Value(date)});
        // The company's config table is refreshed so that the summary reads the new year-end
        // values.
        company->configTable()->Refresh();
    }

    SummaryTotals list(int nivel, RecordingListingSink& sink)
    {
        TestProgressRunner progress;
        return writeJournalSummary(sink, computeJournalSummary(*company, nivel, progress), nivel, progress);
    }

    Amount allDebits()
    {
        return amount(db().QueryValue(QStringLiteral("SELECT Sum(Debe) FROM Diario")));
    }
};

TEST_F(JournalSummaryTest, EveryLevelGivesTheSameTotalWhichIsTheWholeJournal)
{
    // The second pass closes the year first, so that pass also covers the two year-end entries.
    // allDebits is read again on each pass.
    for (bool closed : {false, true}) {
        if (closed)
            closeYearOn(day(6, 30));
        for (int nivel : {10, 6, 4, 3}) {
            RecordingListingSink sink;
            const SummaryTotals totals = list(nivel, sink);
            EXPECT_EQ(totals.debe, allDebits()) << nivel << " closed " << closed;
            // Credits are also compared with the debit sum, because every entry here balances.
            EXPECT_EQ(totals.haber, allDebits()) << nivel;
            EXPECT_EQ(sink.totals().last().texts, QStringList{QStringLiteral("Total diario")});
            EXPECT_EQ(amount(sink.totals().last().values.at(1)), totals.debe);
        }
    }
}

TEST_F(JournalSummaryTest, StepsBecomeNumberedEntriesWithSplitRows)
{
    closeYearOn(day(6, 30));
    RecordingListingSink sink;
    const SummaryTotals totals = list(3, sink);
    // February has no lines and therefore no step. The year-end dated 30/06 adds the last two
    // steps after March.
    EXPECT_EQ(sink.groups(), (QList<QStringList>{{"Nº Asiento:  1   Apertura del ejercicio"},
                                                  {"Nº Asiento:  2   Resumen Enero/2024"},
                                                  {"Nº Asiento:  3   Resumen Marzo/2024"},
                                                  {"Nº Asiento:  4   Pérdidas y ganancias"},
                                                  {"Nº Asiento:  5   Cierre del ejercicio"}}));
    EXPECT_EQ(totals.entries, 5);
    // January at level 3: 430 has only a debit, 700 and 705 only credits.
    const QList<ValueList> rows = sink.rows();
    // Rows 0 and 1 are the opening entry's two lines, so row 2 is January's first: 430 collects
    // 121.00 + 30.00 = 151.00 of debit.
    EXPECT_EQ(rows.at(2).at(0).toText(), QStringLiteral("430 Clientes"));
    EXPECT_EQ(amount(rows.at(2).at(1)), cents(15100));
    EXPECT_TRUE(amount(rows.at(2).at(2)).isZero());
}

TEST_F(JournalSummaryTest, ARowWithDebitAndCreditPrintsTwiceDebitFirst)
{
    // An extra January entry posts the bank on both sides: 7.00 debit and 2.00 credit.
    line(day(1, 25), "000004", "000002", "5720000000", 700, 0);
    line(day(1, 25), "000004", "000004", "5720000000", 0, 200);
    line(day(1, 25), "000004", "000006", "7000000000", 0, 500);
    RecordingListingSink sink;
    list(10, sink);
    QList<ValueList> banco;
    // The opening entry's 1,000.00 bank debit row is skipped, which leaves only January's bank
    // rows.
    for (const ValueList& row : sink.rows())
        if (row.at(0).toText().startsWith(u"5720000000") && amount(row.at(1)) != cents(100000))
            banco << row;
    ASSERT_GE(banco.size(), 2);
    EXPECT_EQ(amount(banco.at(0).at(1)), cents(700));
    EXPECT_EQ(amount(banco.at(1).at(2)), cents(200));
}

TEST_F(JournalSummaryTest, WithoutAYearEndThereAreAtMostThirteenEntries)
{
    for (int month = 1; month <= 12; ++month) {
        line(day(month, 28), "000020", "000002", "6000000000", 100, 0);
        line(day(month, 28), "000020", "000004", "5720000000", 0, 100);
    }
    RecordingListingSink sink;
    // Twelve monthly steps plus the opening entry make 13.
    EXPECT_EQ(list(10, sink).entries, 13);
}

}  // namespace
}  // namespace lodrix::test
