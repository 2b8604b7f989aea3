/*
 * Tests writeLedgerListing, the per-subaccount statement. For each subaccount with lines in the
 * period it writes a group heading and an optional previous-balance row. It then writes one row
 * per line with a running balance, and a total row. rowsOf walks the sink's entries in order,
 * switching on at the wanted heading and reading the concept, debit, credit and balance columns.
 * The tests cover the from date, account bounds, the tick column and page breaks. They also cover
 * merging a second company's journal and leaving nothing attached after success, cancel or
 * failure.
 */
#include "bookguard.h"
#include "reportfixture.h"

#include "core/empresas.h"
#include "platform/error.h"
#include "reports/ledgerlisting.h"

#include <QHash>

namespace lodrix::test {
namespace {

class LedgerListingTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        if (HasFatalFailure())
            return;
        openingAndThreeEntries();
    }

    // The end date defaults to 31 December; an empty from date is passed on as it is.
    LedgerOptions period(const QDate& from, const QDate& to = day(12, 31))
    {
        LedgerOptions o;
        o.from = from;
        o.to = to;
        return o;
    }

    // Runs the listing with a test progress runner and returns everything it wrote.
    RecordingListingSink list(const LedgerOptions& o)
    {
        RecordingListingSink sink;
        TestProgressRunner progress;
        writeLedgerListing(sink, *company, o, progress);
        return sink;
    }

    static QStringList headings(const RecordingListingSink& sink)
    {
        QStringList list;
        for (const QStringList& g : sink.groups())
            list << g.join(u'|');
        return list;
    }

    // The rows of the subaccount whose heading starts with "Cuenta: " + code,
    // its total last, as "concept debe haber saldo".
    static QStringList rowsOf(const RecordingListingSink& sink, const QString& code)
    {
        QStringList rows;
        // inside stays on until the next heading, so a subaccount's rows are the entries between
        // its heading and the next one.
        bool inside = false;
        for (const auto& e : sink.entries) {
            if (e.kind == RecordingListingSink::Kind::Group)
                inside = e.texts->first().startsWith(QStringLiteral("Cuenta: ") + code);
            else if (inside && (e.kind == RecordingListingSink::Kind::DataRow || e.kind == RecordingListingSink::Kind::Total)) {
                // A total row has no concept cell, so its label is taken from its texts.
                const QString first = e.kind == RecordingListingSink::Kind::Total ? e.texts->join(u' ')
                                                                                  : e.values.at(2).toText().trimmed();
                rows << QStringList{first, amount(e.values.at(3)).toFixed(), amount(e.values.at(4)).toFixed(),
                                    amount(e.values.at(5)).toFixed()}
                            .join(u' ');
            }
        }
        return rows;
    }
};

TEST_F(LedgerListingTest, FromTheFirstDayTheOpeningEntryIsListedAsLines)
{
    const RecordingListingSink sink = list(period(day(1, 1)));
    // From the first day nothing precedes the period, so each subaccount starts with its lines and
    // has no previous-balance row.
    EXPECT_EQ(headings(sink), (QStringList{"Cuenta: 4300000001  Cliente Peña", "Cuenta: 5720000000  Banco",
                                           "Cuenta: 6000000000  Compras", "Cuenta: 7000000000  Ventas"}));
    // The bank balance runs 1000.00, minus 50.00, plus 121.00, ending at 1071.00.
    EXPECT_EQ(rowsOf(sink, QStringLiteral("5720000000")),
              (QStringList{"Línea 1000.00 0.00 1000.00", "Línea 0.00 50.00 950.00", "Línea 121.00 0.00 1071.00",
                           "Total cuenta 1121.00 50.00 1071.00"}));
    // Credit nature: more credit is a positive balance.
    EXPECT_EQ(rowsOf(sink, QStringLiteral("7000000000")),
              (QStringList{"Línea 0.00 121.00 121.00", "Total cuenta 0.00 121.00 121.00"}));
    // Without the ledger option no page break is written, and the six columns include no tick
    // column.
    EXPECT_EQ(sink.count(RecordingListingSink::Kind::NewPage), 0);
    EXPECT_EQ(sink.columns().size(), 6);
}

TEST_F(LedgerListingTest, ALaterFromDateGathersEarlierLinesIntoThePreviousBalance)
{
    // The customer has lines before and in the period; the sales
    // subaccount only before it, so it is not listed at all.
    const RecordingListingSink sink = list(period(day(3, 1)));
    EXPECT_EQ(headings(sink), (QStringList{"Cuenta: 4300000001  Cliente Peña", "Cuenta: 5720000000  Banco",
                                           "Cuenta: 6000000000  Compras"}));
    // The customer's lines before 1 March (121.00 debit, 1000.00 credit) make a previous balance
    // of -879.00. The 121.00 credit in the period brings it to -1000.00. The total adds the
    // previous sums to the period's sums.
    EXPECT_EQ(rowsOf(sink, QStringLiteral("4300000001")),
              (QStringList{"Saldo anterior... 121.00 1000.00 -879.00", "Línea 0.00 121.00 -1000.00",
                           "Total cuenta 121.00 1121.00 -1000.00"}));
    EXPECT_EQ(rowsOf(sink, QStringLiteral("5720000000")).first(), QStringLiteral("Saldo anterior... 1000.00 0.00 1000.00"));
    EXPECT_EQ(rowsOf(sink, QStringLiteral("6000000000")).size(), 2);  // no previous balance of its own
    const ValueList previous = sink.rows().first();
    // The previous-balance label is right-justified to 50 characters in the concept column.
    EXPECT_EQ(previous.at(2).toText(), QStringLiteral("Saldo anterior...").rightJustified(50));
}

TEST_F(LedgerListingTest, WithoutFromDateOnlyLinesBeforeTheYearMakeThePreviousBalance)
{
    line(QDate(2023, 12, 31), "000099", "000002", "5720000000", 700, 0);  // dated before the fiscal year
    // With no from date the year's lines are listed, and only the 7.00 dated before the year
    // becomes the previous balance, so the bank total is 1128.00 of debit.
    const RecordingListingSink sink = list(period({}));
    EXPECT_EQ(rowsOf(sink, QStringLiteral("5720000000")).first(), QStringLiteral("Saldo anterior... 7.00 0.00 7.00"));
    EXPECT_EQ(rowsOf(sink, QStringLiteral("5720000000")).last(), QStringLiteral("Total cuenta 1128.00 50.00 1078.00"));

    // A period without lines lists no subaccount at all.
    const RecordingListingSink empty = list(period(day(11, 1)));
    // The subaccounts still carry balances from earlier lines, but with no line in the period none
    // of them is listed.
    EXPECT_TRUE(empty.groups().isEmpty());
    EXPECT_TRUE(empty.totals().isEmpty());
}

TEST_F(LedgerListingTest, AccountBoundsTickColumnAndTheLedgersPages)
{
    test::writeFixtureRows(
        db(), QStringLiteral("UPDATE Diario SET Punteo='A' WHERE Cuenta='5720000000' AND Asiento='000003'"));
    LedgerOptions o = period(day(3, 1));
    // The trailing space in the lower bound must not drop 5720000000, and the upper bound is
    // inclusive, so both the bank and purchases are listed.
    o.fromAccount = QStringLiteral("5720000000 ");
    o.toAccount = QStringLiteral("6000000000");
    o.mostrarPunteo = true;
    o.ledger = true;
    const RecordingListingSink sink = list(o);
    EXPECT_EQ(headings(sink), (QStringList{"Cuenta: 5720000000  Banco", "Cuenta: 6000000000  Compras"}));
    // The ledger option puts a page break between subaccounts: one for these two.
    EXPECT_EQ(sink.count(RecordingListingSink::Kind::NewPage), 1);
    ASSERT_EQ(sink.columns().size(), 7);
    // Column 6 is the tick column added by mostrarPunteo. It is blank for unticked lines and A for
    // the bank's line of entry 000003.
    QStringList ticks;
    for (const ValueList& row : sink.rows())
        ticks << row.at(6).toText();
    EXPECT_EQ(ticks, (QStringList{"", " ", "A", " "}));  // the previous balance has none
    // The title names either the ledger or the statements and gives the period; an empty from date
    // leaves its place blank.
    EXPECT_EQ(ledgerListingTitle(true, day(3, 1), day(12, 31)), QStringLiteral("Libro de mayor (Del 01/03/2024 al 31/12/2024)"));
    EXPECT_EQ(ledgerListingTitle(false, {}, day(12, 31)), QStringLiteral("Listado de extractos (Del  al 31/12/2024)"));
}

// The second company plain ("ABC") or enciphered ("002"), the first one
// enciphered: both attach, and nothing is left attached afterwards.
TEST_F(LedgerListingTest, TwoCompaniesMergeUnderOneHeadingAndDetachOnEveryPath)
{
    for (const char* code : {"ABC", "002"}) {
        TEMPRESA* other = openSecondCompany(QString::fromLatin1(code));
        ASSERT_NE(other, nullptr);
        SqliteDataSource& d2 = *other->database();
        // The second company's bank gets 10.00 before the period, a 2.00 credit inside it, and a
        // 121.00 debit identical to one of the first company's.
        line(d2, day(2, 1), "000001", "000002", "5720000000", 1000, 0);
        line(d2, day(2, 1), "000001", "000004", "7000000000", 0, 1000);
        line(d2, day(3, 20), "000002", "000002", "5720000000", 0, 200);
        line(d2, day(3, 20), "000002", "000004", "6000000000", 200, 0);
        // The same line as the first company's: both are real.
        line(d2, day(4, 7), "000003", "000002", "5720000000", 12100, 0);
        line(d2, day(4, 7), "000003", "000004", "4300000001", 0, 12100);

        LedgerOptions o = period(day(3, 1));
        o.second = other;
        const RecordingListingSink sink = list(o);
        EXPECT_EQ(headings(sink).filter(QStringLiteral("5720000000")).size(), 1) << code;
        // The merged bank starts from 1000.00 plus 10.00 and takes the lines of both companies.
        // After -50.00, -2.00 and two 121.00 debits it ends at 1200.00 under a single heading.
        EXPECT_EQ(rowsOf(sink, QStringLiteral("5720000000")),
                  (QStringList{"Saldo anterior... 1010.00 0.00 1010.00", "Línea 0.00 50.00 960.00",
                               "Línea 0.00 2.00 958.00", "Línea 121.00 0.00 1079.00", "Línea 121.00 0.00 1200.00",
                               "Total cuenta 1252.00 52.00 1200.00"}))
            << code;
        // Checked right after the listing, so no database of the second company stays attached.
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u',').toStdString();

        // A cancel in the middle leaves nothing attached either.
        for (int i = 0; i < 300; ++i)
            line(d2, day(5, 1), "000009", QByteArray::number(i).constData(), "6000000000", 100, 0);
        // Run to the end, the 300 extra lines would give more than 300 rows, so fewer rows show
        // that the listing stopped early.
        TestProgressRunner progress;
        progress.cancelAtCheck = 1;
        RecordingListingSink cancelled;
        progressRunner().run(QString(), QString(), [&](Progress& p) { writeLedgerListing(cancelled, *company, o, p); });
        EXPECT_LT(cancelled.rows().size(), 300);
        EXPECT_TRUE(leftovers().isEmpty()) << code;
        // The second company is closed before the next code opens its own.
        other->CLOSE();
    }
}

TEST_F(LedgerListingTest, AFailedStatementIsReportedAndNothingStaysAttached)
{
    TEMPRESA* other = openSecondCompany(QStringLiteral("ABC"));
    ASSERT_NE(other, nullptr);
    LedgerOptions o = period(day(1, 1));
    o.second = other;
    // The query fails: the second company's journal is gone.
    other->database()->Execute(QStringLiteral("ALTER TABLE Diario RENAME TO Viejo"));
    RecordingListingSink sink;
    TestProgressRunner progress;
    // The failure surfaces as an Error thrown out of the listing, and nothing is left attached on
    // that path either.
    EXPECT_THROW(writeLedgerListing(sink, *company, o, progress), Error);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(LedgerListingTest, OnAGeneratedYearEachClosingBalanceIsTheSumOfItsLines)
{
    generatedYear(3000);
    QHash<QString, qint64> expected;
    // The net of all lines per subaccount in cents; scaling by 100 and rounding keeps the decimal
    // amounts exact.
    for (const Row& r : db().QueryArray(QStringLiteral("SELECT Cuenta,Sum(Debe*100-Haber*100) FROM Diario GROUP BY Cuenta")))
        expected.insert(r.value(0).toText().trimmed(), qRound64(r.value(1).toNumber()));
    LedgerOptions o = period(company->firstDay(), company->lastDay());
    o.ledger = true;
    const RecordingListingSink sink = list(o);
    QHash<QString, qint64> listed;
    QString code;
    // The code is the second word of the heading, after Cuenta:, and each following total row
    // gives debit minus credit for that code.
    for (const auto& e : sink.entries)
        if (e.kind == RecordingListingSink::Kind::Group)
            code = e.texts->first().section(u' ', 1, 1);
        else if (e.kind == RecordingListingSink::Kind::Total)
            listed.insert(code, (amount(e.values.at(3)) - amount(e.values.at(4))).cents());
    // Totals include the previous balance, so each one must equal the net of every line of its
    // subaccount.
    EXPECT_EQ(listed, expected);
    // One page break between consecutive subaccounts and none before the first.
    EXPECT_EQ(sink.count(RecordingListingSink::Kind::NewPage), expected.size() - 1);
}

}  // namespace
}  // namespace lodrix::test
