/*
 * Checks the journal listing that writeJournalListing produces from a fixed journal. The journal
 * holds the opening entry of 1,000.00 and three more entries of 121.00, 30.00 and 50.00; the last
 * one posts to a subaccount the chart lacks. Each test builds options from wholeYear and may
 * change the heading, the entry bounds or the tick column. It then lists into a
 * RecordingListingSink and reads back the recorded group headings, rows and total rows.
 */
#include "reportfixture.h"

#include "reports/lstdiario.h"

namespace lodrix::test {
namespace {

class JournalListingTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Entries 000001 and 000002 share the date 10/02, so the entry bounds used below can cut
        // inside a single day.
        openingEntry();
        line(day(2, 10), "000001", "000002", "4300000001", 12100, 0);
        line(day(2, 10), "000001", "000004", "7000000000", 0, 12100);
        line(day(2, 10), "000002", "000002", "4300000002", 3000, 0);
        line(day(2, 10), "000002", "000004", "7050000001", 0, 3000);
        line(day(3, 5), "000003", "000002", "6000000000", 5000, 0);
        line(day(3, 5), "000003", "000004", "9990000000", 0, 5000);  // no such subaccount
    }

    JournalListingOptions wholeYear()
    {
        JournalListingOptions o;
        o.from = day(1, 1);
        o.to = day(12, 31);
        return o;
    }

    // pastLastPage defaults to empty, so only the test that stops early passes one. Each call gets
    // a fresh progress runner.
    JournalListingTotals list(const JournalListingOptions& o, RecordingListingSink& sink,
                              const std::function<bool()>& pastLastPage = {})
    {
        TestProgressRunner progress;
        return writeJournalListing(sink, db(), o, progress, pastLastPage);
    }
};

TEST_F(JournalListingTest, EntriesWithTheirHeadingsLinesAndTotals)
{
    RecordingListingSink sink;
    const JournalListingTotals totals = list(wholeYear(), sink);
    // There are four entries, 000000 to 000003, and the debits add up to 1,000.00 + 121.00 + 30.00
    // + 50.00 = 1,201.00.
    EXPECT_EQ(totals.entries, 4);
    EXPECT_EQ(totals.debe, cents(120100));
    // Headings number the entries in order, so the stored entry 000001 prints as number 2,
    // followed by its date and its own code.
    EXPECT_EQ(sink.groups().at(1), QStringList{"Nº Asiento:        2   Fecha: 10/02/2024  000001"});
    EXPECT_EQ(sink.rows().at(0).at(0).toText(), QStringLiteral("5720000000 Banco"));
    // Row 7 is the last of eight lines. A subaccount that is missing from the chart prints its
    // code with an empty title.
    EXPECT_EQ(sink.rows().at(7).at(0).toText(), QStringLiteral("9990000000 "));
    const auto totalRows = sink.totals();
    // There is one "Total asiento" per entry plus the closing "Total diario": 4 + 1 = 5.
    ASSERT_EQ(totalRows.size(), 5);
    EXPECT_EQ(totalRows.at(1).texts, QStringList{QStringLiteral("Total asiento")});
    EXPECT_EQ(amount(totalRows.at(1).values.at(2)), cents(12100));
    EXPECT_EQ(totalRows.last().texts, QStringList{QStringLiteral("Total diario")});
    EXPECT_EQ(amount(totalRows.last().values.at(3)), cents(120100));
    EXPECT_EQ(sink.columns().size(), 4);
}

TEST_F(JournalListingTest, HeadingOptionsAndTheTickColumn)
{
    const std::initializer_list<std::pair<EntryHeading, QString>> cases{
        {EntryHeading::NumberOnly, QStringLiteral("Nº Asiento:        1   Fecha: 01/01/2024")},
        {EntryHeading::ControlOnly, QStringLiteral("Fecha: 01/01/2024  000000")},
    };
    // The opening entry's heading shows either its sequence number 1 or its stored code 000000.
    // The tick column adds a fifth column to the four of the first test.
    for (const auto& [kind, expected] : cases) {
        auto o = wholeYear();
        o.heading = kind;
        o.mostrarPunteo = true;
        RecordingListingSink sink;
        list(o, sink);
        EXPECT_EQ(sink.groups().first(), QStringList{expected});
        EXPECT_EQ(sink.columns().size(), 5);
        EXPECT_EQ(sink.rows().first().size(), 5);
    }
}

TEST_F(JournalListingTest, EntryNumbersBoundTheFirstAndLastDay)
{
    auto o = wholeYear();
    o.from = day(2, 10);
    o.fromEntry = QStringLiteral("2");  // zero-filled to "000002"
    o.to = day(2, 10);
    o.toEntry = QStringLiteral("000002");
    RecordingListingSink sink;
    // On 10/02 the bounds 000002 to 000002 leave out entry 000001, so exactly one entry is listed.
    EXPECT_EQ(list(o, sink).entries, 1);
    EXPECT_TRUE(sink.groups().first().first().endsWith(u"000002"));
}

TEST_F(JournalListingTest, PastTheLastPageNoEntryStartsButTheJournalTotalFollows)
{
    RecordingListingSink sink;
    int groups = 0;
    // The callback answers false on its first two calls and true from the third on, so only the
    // opening entry and 000001 are listed.
    const JournalListingTotals totals = list(wholeYear(), sink, [&] { return ++groups > 2; });
    EXPECT_EQ(totals.entries, 2);
    EXPECT_EQ(sink.totals().size(), 3);
    EXPECT_EQ(sink.totals().last().texts, QStringList{QStringLiteral("Total diario")});
    // The journal total still follows, covering only the listed entries: 1,000.00 + 121.00 =
    // 1,121.00.
    EXPECT_EQ(amount(sink.totals().last().values.at(2)), cents(112100));
}

}  // namespace
}  // namespace lodrix::test
