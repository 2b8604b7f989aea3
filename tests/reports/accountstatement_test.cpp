/*
 * Tests the account statement report: parsing tick filters, loading a statement for one subaccount
 * with date and tick filters, finding neighbouring subaccounts, and writing a line's two marks,
 * Ctrl347 and Punteo, back to Diario. The fixture ticks two Diario lines directly with SQL in
 * SetUp; load calls loadStatement with open dates and the "*" filter unless told otherwise. The
 * write tests go through the company object and read the stored columns back by row id. One test
 * changes a row behind a loaded statement and expects each write to throw an Error with
 * kChangedElsewhereCode. The last test checks the rows, groups and totals that
 * writeStatementListing sends to a recording sink.
 */
#include "bookguard.h"
#include "reportfixture.h"

#include "reports/accountstatement.h"
#include "reports/statementedit.h"
#include "reports/statementlisting.h"
#include "reports/tickfilter.h"
#include "platform/databasewords.h"
#include "platform/error.h"

namespace lodrix::test {
namespace {

TEST(TickFilterTest, MarksReadLeftToRight)
{
    // Every possible mark, space included; "**" is expected to expand to exactly this set.
    const QString all = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ ");
    QString allButA = all;
    allButA.remove(u'A');
    // nullopt stands for no condition; an empty string matches nothing.
    const std::initializer_list<std::pair<const char*, std::optional<QString>>> cases{
        {"*", std::nullopt},
        {"A", QStringLiteral("A")},
        {"AB", QStringLiteral("AB")},
        {"*-A", allButA},
        {" ", QStringLiteral(" ")},
        {"A-*", QStringLiteral("A")},   // a star after "-" takes nothing out
        {"AB-B", QStringLiteral("A")},
        {"**", all},                    // only exactly "*" means no condition
        {"-A", QString()},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(tickMarks(QString::fromUtf8(filter)), expected) << filter;
}

class AccountStatementTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // Stops if the base fixture failed, since the data below would be missing.
        if (HasFatalFailure())
            return;
        openingAndThreeEntries();
        // The sales line is ticked A, the second bank line B.
        tick("7000000000", "000001", "A");
        tick("5720000000", "000003", "B");
    }

    // Writes Punteo on every Diario row with that account and entry number.
    void tick(const char* cuenta, const char* asiento, const char* mark)
    {
        test::writeFixtureRows(db(), QStringLiteral("UPDATE Diario SET Punteo=? WHERE Cuenta=? AND Asiento=?"),
                               {Value(QString::fromLatin1(mark)), Value(QString::fromLatin1(cuenta)),
                                Value(QString::fromLatin1(asiento))});
    }

    AccountStatement load(const char* cuenta, const QDate& from = {}, const QDate& to = {}, const char* punteo = "*")
    {
        return loadStatement(db(), {QString::fromLatin1(cuenta), from, to, QString::fromUtf8(punteo)});
    }

    // The entry numbers of the listed lines, in statement order.
    static QStringList entries(const AccountStatement& s)
    {
        QStringList list;
        for (const StatementLine& l : s.lines)
            list << l.asiento;
        return list;
    }
};

TEST_F(AccountStatementTest, TheTickFilterChoosesTheListedLines)
{
    // The bank's lines are entries 000000, 000002 and 000003; only 000003 is ticked, with B. A
    // space selects unticked lines, and A is used only on the sales line, so it lists nothing
    // here.
    const std::initializer_list<std::pair<const char*, QStringList>> cases{
        {"*", {"000000", "000002", "000003"}},
        {"B", {"000003"}},
        {"*-B", {"000000", "000002"}},  // unticked lines included
        {" ", {"000000", "000002"}},
        {"A", {}},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(entries(load("5720000000", {}, {}, filter)), expected) << filter;
}

TEST_F(AccountStatementTest, AFromDateAfterSomeLinesStartsFromTheirBalance)
{
    // From March 1 the earlier lines add up to a previous balance of 100000. Then 100000 - 5000 =
    // 95000 and 95000 + 12100 = 107100.
    const AccountStatement s = load("5720000000", day(3, 1), day(12, 31));
    EXPECT_EQ(s.saldoAnterior(), cents(100000));
    ASSERT_EQ(s.lines.size(), 2);
    EXPECT_EQ(s.lines[0].saldo, cents(95000));
    EXPECT_EQ(s.lines[1].saldo, cents(107100));
    EXPECT_EQ(s.debe, cents(12100));   // the period's lines alone
    EXPECT_EQ(s.haber, cents(5000));
    EXPECT_EQ(s.footerBalance(), cents(107100));

    // The previous sums take every earlier line whatever its tick.
    tick("5720000000", "000000", "Z");
    // Entry 000002, the 5000 credit, fails filter B, so the one line left runs 100000 + 12100 =
    // 112100.
    const AccountStatement ticked = load("5720000000", day(3, 1), {}, "B");
    EXPECT_EQ(ticked.saldoAnterior(), cents(100000));
    ASSERT_EQ(ticked.lines.size(), 1);
    EXPECT_EQ(ticked.lines[0].saldo, cents(112100));
}

TEST_F(AccountStatementTest, ACreditNatureShowsMoreCreditAsAPositiveBalance)
{
    // A credit-nature account shows 12100 of credit as +12100 on its line, while the footer
    // carries -12100.
    const AccountStatement s = load("7000000000");
    EXPECT_EQ(s.tipo, QStringLiteral("H"));
    EXPECT_EQ(s.titulo, QStringLiteral("Ventas"));
    ASSERT_EQ(s.lines.size(), 1);
    EXPECT_EQ(s.lines[0].saldo, cents(12100));
    EXPECT_EQ(s.footerBalance(), cents(-12100));  // shown under the credit display
}

TEST_F(AccountStatementTest, ACodeWithoutSubaccountHasNoTitleAndDebitNature)
{
    // An unknown code gets an empty title, debit nature and no lines.
    const AccountStatement s = load("4399999999");
    EXPECT_TRUE(s.titulo.isEmpty());
    EXPECT_EQ(s.tipo, QStringLiteral("D"));
    EXPECT_TRUE(s.lines.isEmpty());
}

TEST_F(AccountStatementTest, NextAndPreviousFindSubaccountsWithLinesPassingTheFilters)
{
    // Builds the filter from the starting code, an optional from-date and the tick filter;
    // outermost asks for the last or first subaccount in that direction rather than the adjacent
    // one.
    auto neighbour = [&](const char* from, Direction d, const char* punteo, bool outermost = false,
                         const QDate& since = {}) {
        return neighbourSubaccount(db(), {QString::fromLatin1(from), since, {}, QString::fromUtf8(punteo)}, d, outermost);
    };
    // Adds entry 000004 on the bank and on a second sales subaccount, so 7050000001 exists with a
    // line that is not ticked.
    line(day(5, 2), "000004", "000002", "5720000000", 3000, 0);
    line(day(5, 2), "000004", "000004", "7050000001", 0, 3000);
    EXPECT_EQ(neighbour("5720000000", Direction::Next, "*"), QStringLiteral("6000000000"));
    EXPECT_EQ(neighbour("6000000000", Direction::Next, "*"), QStringLiteral("7000000000"));
    // The sales subaccount's only line is ticked A.
    EXPECT_EQ(neighbour("6000000000", Direction::Next, "*-A"), QStringLiteral("7050000001"));
    EXPECT_EQ(neighbour("7050000001", Direction::Previous, "*-A"), QStringLiteral("6000000000"));
    EXPECT_EQ(neighbour("7050000001", Direction::Next, "*"), QString());
    EXPECT_EQ(neighbour("7000000000", Direction::Previous, "*"), QStringLiteral("6000000000"));
    EXPECT_EQ(neighbour("4300000001", Direction::Previous, "*"), QString());
    // With "*" the last subaccount with lines is 7050000001; with "A" only 7000000000 qualifies.
    EXPECT_EQ(neighbour("5720000000", Direction::Next, "*", true), QStringLiteral("7050000001"));
    EXPECT_EQ(neighbour("5720000000", Direction::Next, "A", true), QStringLiteral("7000000000"));
    EXPECT_EQ(neighbour("6000000000", Direction::Previous, "*", true), QStringLiteral("4300000001"));
    EXPECT_EQ(neighbour("6000000000", Direction::Previous, "*-A", true), QStringLiteral("4300000001"));
    // A date after the customer's lines: the bank is the first with lines.
    EXPECT_EQ(neighbour("9", Direction::Previous, "*", true, day(4, 8)), QStringLiteral("5720000000"));
    // "9" and "1" sort after and before every code, so they search from the end or the start.
    EXPECT_EQ(neighbour("1", Direction::Next, "*", false, day(4, 1)), QStringLiteral("4300000001"));
}

TEST_F(AccountStatementTest, KeysThreeAndFiveFlipThe347MarkAndSavingWritesBothMarks)
{
    AccountStatement s = load("4300000001");
    ASSERT_EQ(s.lines.size(), 3);
    StatementLine& l = s.lines[1];
    auto stored = [&](const char* column) {
        return db().QueryValue(QStringLiteral("SELECT ") + QString::fromLatin1(column) + QStringLiteral(" FROM Diario WHERE RowId=?"),
                               Value(), {Value(l.rowId)}).toText();
    };
    // Each toggle flips the flag and stores S or a space.
    ASSERT_TRUE(toggleCtrl347(*company, l));
    EXPECT_TRUE(l.ctrl347);
    EXPECT_EQ(stored("Ctrl347"), QStringLiteral("S"));
    ASSERT_TRUE(toggleCtrl347(*company, l));
    EXPECT_FALSE(l.ctrl347);
    EXPECT_EQ(stored("Ctrl347"), QStringLiteral(" "));

    // Each case is (mark typed, tick typed, expected flag, expected stored tick), and runs on the
    // line the previous case left. A tick of several characters keeps the first one and an empty
    // tick is stored as a space.
    const std::initializer_list<std::tuple<const char*, const char*, bool, const char*>> cases{
        {"5", "cd", true, "c"}, {"N", "", false, " "}, {"3", "Ñ", true, "Ñ"}, {"-", "X", false, "X"}, {"", "", false, " "},
    };
    for (const auto& [mark, punteo, marked, tick] : cases) {
        ASSERT_TRUE(saveStatementLine(*company, l, QString::fromLatin1(mark), QString::fromUtf8(punteo)));
        EXPECT_EQ(l.ctrl347, marked) << mark;
        EXPECT_EQ(stored("Ctrl347"), marked ? QStringLiteral("S") : QStringLiteral(" ")) << mark;
        EXPECT_EQ(stored("Punteo"), QString::fromUtf8(tick)) << punteo;
        EXPECT_EQ(l.punteo, QString::fromUtf8(tick));
    }
    // The other lines are untouched.
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Ctrl347='S' OR Punteo NOT IN (' ','A','B')")), 0);
}

TEST_F(AccountStatementTest, WithoutWriteAccessNoMarkChanges)
{
    AccountStatement s = load("4300000001");
    StatementLine& l = s.lines[0];
    // A read-only company must refuse both writes, return false and leave the line's flag
    // unchanged.
    company->setReadOnly(true);
    EXPECT_FALSE(toggleCtrl347(*company, l));
    EXPECT_FALSE(saveStatementLine(*company, l, QStringLiteral("S"), QStringLiteral("A")));
    company->setReadOnly(false);
    EXPECT_FALSE(l.ctrl347);
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Ctrl347='S' OR Punteo NOT IN (' ','A','B')")), 0);
}

// The statement was read before another workstation changed its line, or
// deleted it and wrote another line on its row id: neither mark reaches the
// stored line, and the save says why.
TEST_F(AccountStatementTest, AMarkOfALineChangedSinceItWasListedIsRefused)
{
    const struct {
        const char* name;
        const char* meanwhile;
    } cases[] = {
        {"changed", "UPDATE Diario SET Concepto='Cambiado' WHERE rowid=?"},
        {"deleted and another line on its row id",
         "UPDATE Diario SET Asiento='000009',Cuenta='4300000002' WHERE rowid=?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccountStatement s = load("4300000001");
        StatementLine& l = s.lines[1];
        // Changes the row behind the loaded statement, as another workstation would.
        test::writeFixtureRows(db(), QString::fromLatin1(c.meanwhile), {Value(l.rowId)});
        // Every mark in Diario, to show afterwards that neither write changed any of them.
        const QString before = valueOf(QStringLiteral("SELECT group_concat(Ctrl347||Punteo) FROM Diario"));
        // Both write paths must throw; a call that returns is reported as a failure.
        for (const bool toggling : {true, false}) {
            try {
                if (toggling)
                    toggleCtrl347(*company, l);
                else
                    saveStatementLine(*company, l, QStringLiteral("S"), QStringLiteral("Z"));
                ADD_FAILURE() << "written";
            } catch (const Error& e) {
                EXPECT_EQ(e.code(), kChangedElsewhereCode);
                EXPECT_TRUE(e.description().contains(QStringLiteral("otro usuario ha modificado el asiento")));
            }
        }
        EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Ctrl347||Punteo) FROM Diario")), before);
        EXPECT_FALSE(l.ctrl347);
    }
}

TEST(Statement347EntryTest, AcceptsOnlyTheKnownMarks)
{
    for (const char* ok : {"", "S", "3", "5", "N", "-"})
        EXPECT_TRUE(isValid347Entry(QString::fromLatin1(ok))) << ok;
    // Lowercase, doubled and space marks are refused.
    for (const char* bad : {"X", "SS", "s", " "})
        EXPECT_FALSE(isValid347Entry(QString::fromLatin1(bad))) << bad;
}

TEST_F(AccountStatementTest, TheListingShowsThePreviousBalanceOnlyWhenNotZero)
{
    TestProgressRunner progress;
    RecordingListingSink later;
    // From March 1 the listing starts with a previous-balance row: label right-justified to 50,
    // debit column empty and balance 100000.
    writeStatementListing(later, load("5720000000", day(3, 1), day(12, 31)), progress);
    EXPECT_EQ(later.groups(), QList<QStringList>{{QStringLiteral("Cuenta: 5720000000  Banco")}});
    ASSERT_EQ(later.rows().size(), 3);
    EXPECT_EQ(later.rows()[0].at(2).toText(), QStringLiteral("Saldo anterior...").rightJustified(50));
    EXPECT_TRUE(later.rows()[0].at(3).isNil());
    EXPECT_EQ(amount(later.rows()[0].at(5)), cents(100000));
    ASSERT_EQ(later.totals().size(), 1);
    // The totals hold only the period's debit, 12100, and the closing balance, 107100.
    EXPECT_EQ(amount(later.totals()[0].values.at(3)), cents(12100));
    EXPECT_EQ(amount(later.totals()[0].values.at(5)), cents(107100));

    RecordingListingSink credit;
    writeStatementListing(credit, load("7000000000"), progress);
    // Without a from-date the previous balance is zero, so no row is written for it.
    ASSERT_EQ(credit.rows().size(), 1);  // no previous balance row
    // The total balance is 12100 without the minus sign that footerBalance gives.
    EXPECT_EQ(amount(credit.totals()[0].values.at(5)), cents(12100));  // without sign
    // An empty to-date leaves the text after "al" empty.
    EXPECT_EQ(statementListingTitle(day(3, 1), {}), QStringLiteral("Extracto  (Del 01/03/2024 al )"));
}

}  // namespace
}  // namespace lodrix::test
