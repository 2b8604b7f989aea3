/*
 * Checks sumsPerSubaccount, which totals debit and credit per subaccount for a LineCondition. The
 * same condition with byParts turned off forces the totals to come from the journal lines alone,
 * and the two results are compared. The helpers turn each list into code, debit and credit strings
 * so the lists compare as a whole. The main test builds many shapes of condition over a generated
 * year, compares them, then edits the journal and compares again.
 */
#include "bookguard.h"
#include "reportfixture.h"
#include "reports/journalsums.h"

#include <functional>

namespace lodrix::test {
namespace {

class JournalSumsTest : public ReportFixture {
protected:
    QStringList sums(const LineCondition& condition) { return texts(sumsPerSubaccount(db(), condition)); }

    // The same condition summed from every line it selects.
    QStringList lineSums(LineCondition condition)
    {
        // With byParts off the month sums are not used, so this result is the reference the
        // month-sum path must match.
        condition.byParts = false;
        return texts(sumsPerSubaccount(db(), condition));
    }

    static QStringList texts(const QList<SubaccountSums>& list)
    {
        QStringList out;
        for (const SubaccountSums& s : list)
            out << s.cuenta + u' ' + s.debe.toFixed() + u' ' + s.haber.toFixed();
        return out;
    }

    // Picks the first journal line on or after the date, ordered by date and entry, and returns
    // its entry as a one-entry exclusion for that day.
    ExcludedEntries firstEntryOn(const QDate& from)
    {
        const Row r = db().QueryRow(QStringLiteral("SELECT Fecha,Asiento FROM Diario WHERE Fecha>=? ORDER BY Fecha,Asiento "
                                                   "LIMIT 1"),
                                    {Value(from)});
        return {r.value(0).toDate(), {r.value(1).toText()}};
    }
};

// Whole months come from the month sums, partial ones from the lines: every
// shape of period, subaccount bound and excluded entry sums as the lines do.
TEST_F(JournalSumsTest, MonthSumsAndLinesAgreeForEveryShapeOfCondition)
{
    generatedYear(3000);
    // One excluded entry falls at the start of April, a whole month in most cases. The other falls
    // on or after 20 February, inside a partial month, so both paths meet an exclusion.
    const ExcludedEntries inWholeMonth = firstEntryOn(day(4, 1));
    const ExcludedEntries inPartialMonth = firstEntryOn(day(2, 20));
    struct Case {
        const char* name;
        std::function<void(LineCondition&)> make;
    };
    const QList<Case> cases = {
        {"whole year", [&](LineCondition& c) { c = periodCondition(day(1, 1), day(12, 31), day(1, 1), day(12, 31)); }},
        {"mid-month to mid-month", [&](LineCondition& c) { c = periodCondition(day(2, 15), day(11, 10)); }},
        {"inside one month", [&](LineCondition& c) { c = periodCondition(day(3, 3), day(3, 20)); }},
        {"up to a month's end", [&](LineCondition& c) { c.addTo(day(6, 30)); }},
        {"up to a month's middle", [&](LineCondition& c) { c.addTo(day(6, 14)); }},
        {"from a month's middle", [&](LineCondition& c) { c.addFrom(day(9, 2)); }},
        {"before the year", [&](LineCondition& c) { c.addTo(day(1, 1).addDays(-1)); }},
        {"subaccount bounds",
         [&](LineCondition& c) {
             c = periodCondition(day(1, 20), day(12, 31));
             c.addCuentaFrom(QStringLiteral("43"));
             c.addCuentaTo(QStringLiteral("4399999999"));
         }},
        {"groups 6 and 7",
         [&](LineCondition& c) {
             c.addCuentaFrom(QStringLiteral("6"));
             c.addCuentaBefore(QStringLiteral("8"));
         }},
        {"one subaccount",
         [&](LineCondition& c) {
             c.addCuenta(QStringLiteral("5720000000"));
             c.addTo(day(8, 16));
         }},
        {"entries left out",
         [&](LineCondition& c) {
             c = periodCondition(day(2, 10), day(12, 31));
             c.exclude(inWholeMonth);
             c.exclude(inPartialMonth);
         }},
        {"an entry number left out on every day",
         [&](LineCondition& c) {
             c = periodCondition(day(1, 1), day(2, 12));
             // A null date with two entry numbers; per the case name, both numbers are left out on
             // every day.
             c.exclude({QDate(), {inWholeMonth.asientos.first(), QStringLiteral("000000")}});
         }},
        {"entries left out of one subaccount",
         [&](LineCondition& c) {
             c.addCuentaFrom(QStringLiteral("4"));
             c.addCuentaBefore(QStringLiteral("5"));
             c.exclude(inWholeMonth);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LineCondition condition;
        k.make(condition);
        // Every shape must still use the month sums, otherwise the comparison would test the line
        // path against itself.
        ASSERT_TRUE(condition.byParts);
        EXPECT_EQ(sums(condition), lineSums(condition));
    }
    // Guards against both sides agreeing only because the selection is empty.
    EXPECT_FALSE(sums(periodCondition(day(2, 15), day(11, 10))).isEmpty());

    // Written after the bulk year, through the triggers.
    test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario WHERE Fecha=? AND Asiento=?"),
                           {Value(inWholeMonth.fecha), Value(inWholeMonth.asientos.first())});
    // The April entry has just been deleted. This moves every line of the partial-month day by 40
    // in date and renumbers it with a leading 9. The month sums kept by the triggers must follow
    // both changes.
    test::writeFixtureRows(
        db(), QStringLiteral("UPDATE Diario SET Fecha=Fecha+40,Asiento='9'||substr(Asiento,2) WHERE Fecha=?"),
        {Value(inPartialMonth.fecha)});
    // The same cases run again after the edits; the exclusions now name an entry that is gone and
    // one whose number changed.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LineCondition condition;
        k.make(condition);
        EXPECT_EQ(sums(condition), lineSums(condition));
    }
}

// A subaccount whose only lines are left out is not listed, as with the lines.
TEST_F(JournalSumsTest, ASubaccountWithOnlyExcludedLinesIsNotListed)
{
    openingAndThreeEntries();
    // Entry 000009 credits 71.00 to 129, its only line there, and debits 71.00 to sales.
    line(day(12, 31), "000009", "000002", "1290000000", 0, 7100);
    line(day(12, 31), "000009", "000004", "7000000000", 7100, 0);
    LineCondition condition = periodCondition(day(1, 1), day(12, 31), day(1, 1), day(12, 31));
    condition.exclude({day(12, 31), {QStringLiteral("000009")}});
    // 129 is absent and sales keep only their 121.00 credit: neither the excluded debit nor the
    // subaccount it alone touched appears.
    EXPECT_EQ(sums(condition), (QStringList{"4300000001 121.00 1121.00", "5720000000 1121.00 50.00",
                                            "6000000000 50.00 0.00", "7000000000 0.00 121.00"}));
    EXPECT_EQ(sums(condition), lineSums(condition));
}

}  // namespace
}  // namespace lodrix::test
