/*
 * Tests the SQL functions that SqliteDataSource provides: date helpers over day numbers, the local
 * timestamp text, text helpers, and an upper and collations that know Spanish letters. The fixture
 * connects to a fresh database file in a test folder before each test. text() runs a bare SELECT
 * of one expression with bound parameters and returns the value as text.
 */
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/sqlitedatasource.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace lodrix;

namespace {

class SqlFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.Connect(folder.file(QStringLiteral("f.db")), false)); }
    QString text(const QString& expr, const ValueList& params = {})
    {
        return db.QueryValue(QStringLiteral("SELECT ") + expr, {}, params).toText();
    }
    test::TestFolder folder;
    SqliteDataSource db;
};

}  // namespace

TEST_F(SqlFunctionsTest, DateFunctionsWorkOnDayNumbers)
{
    const Value jan5(QDate(2024, 1, 5));
    const Value may20(QDate(2024, 5, 20));
    // dtoc gives day/month/year with two-digit day and month, and NULL gives empty text.
    EXPECT_EQ(text(QStringLiteral("dtoc(?)"), {jan5}), QStringLiteral("05/01/2024"));
    EXPECT_EQ(text(QStringLiteral("dtoc(NULL)")), QString());
    EXPECT_EQ(text(QStringLiteral("ctod('05/01/2024')")), QStringLiteral("45296"));
    EXPECT_EQ(text(QStringLiteral("quarter(?)"), {may20}), QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("year(?) || '-' || month(?) || '-' || day(?)"), {may20, may20, may20}),
              QStringLiteral("2024-5-20"));
    // datediff subtracts its second date from its first: 26 days left in January, 29 in the leap
    // February, then 31, 30 and 20 add up to 136.
    EXPECT_EQ(text(QStringLiteral("datediff(?, ?)"), {may20, jan5}), QStringLiteral("136"));
}

TEST_F(SqlFunctionsTest, DateTextIsTheProgramsDateText)
{
    // Years before 1000 and after 9999, and a leap day, must all match dateToText, so SQL and the
    // program agree on the edge years.
    for (const QDate& d : {QDate(2024, 12, 31), QDate(1899, 12, 31), QDate(1, 1, 1), QDate(987, 6, 5),
                           QDate(9999, 12, 31), QDate(10000, 1, 2), QDate(2000, 2, 29)})
        EXPECT_EQ(text(QStringLiteral("dtoc(?)"), {Value(d)}), dateToText(d)) << d.toString(Qt::ISODate).toStdString();
}

TEST_F(SqlFunctionsTest, LocalTimestampIsYearFirstWithMilliseconds)
{
    // The clock is replaced so that the expected text is known. Milliseconds are padded to three
    // digits, so 42 becomes ".042". The empty function put back at the end restores the real
    // clock.
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3, 42)); });
    EXPECT_EQ(text(QStringLiteral("local_timestamp()")), QStringLiteral("2024-03-07 09:05:03.042"));
    setClockForTesting({});
}

// The change log's time stamps are made from a cached second; the text must
// be what the local clock says at every moment, across a change of the
// zone's offset too (both ways: spring forward and fall back).
TEST_F(SqlFunctionsTest, LocalTimestampMatchesTheLocalClockAcrossOffsetChanges)
{
    const QByteArray oldZone = qgetenv("TZ");
    // tzset makes the C library's local time follow the new TZ. The old value is put back at the
    // end, or TZ is unset again if it was unset before.
    qputenv("TZ", "Europe/Madrid");
    tzset();
    const auto expected = [](qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    };
    for (const QDateTime& change : {QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC),
                                    QDateTime(QDate(2024, 10, 27), QTime(1, 0), Qt::UTC)}) {
        const qint64 at = change.toMSecsSinceEpoch();
        // These points lie around each change of offset: one millisecond and about a second on
        // either side, and an hour after. They catch a cached second from the old offset being
        // reused.
        for (const qint64 ms : {at - 1001, at - 1, at, at + 1, at + 999, at + 1000, at - 2, at + 3600000}) {
            SCOPED_TRACE(ms);
            EXPECT_EQ(QString::fromLatin1(localTimestampText(ms)), expected(ms));
        }
    }
    // Through SQL, with the real clock: what the text says is the time read
    // around it, to the millisecond.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString stamp = text(QStringLiteral("local_timestamp()"));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // Comparing as strings orders correctly because the text is fixed-width and puts the year
    // first.
    EXPECT_GE(stamp, expected(before));
    EXPECT_LE(stamp, expected(after));
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
}

TEST_F(SqlFunctionsTest, TextHelpers)
{
    // concat skips NULL and turns numbers into text. lpad and rpad pad to the width with the given
    // character or a blank, and cut a longer text down to the width. floor rounds toward minus
    // infinity.
    EXPECT_EQ(text(QStringLiteral("concat('a', NULL, 1, 'ñ')")), QStringLiteral("a1ñ"));
    EXPECT_EQ(text(QStringLiteral("lpad('7', 3, '0')")), QStringLiteral("007"));
    EXPECT_EQ(text(QStringLiteral("rpad('ab', 4)")), QStringLiteral("ab  "));
    EXPECT_EQ(text(QStringLiteral("lpad('abcdef', 3)")), QStringLiteral("abc"));
    EXPECT_EQ(text(QStringLiteral("greatest(3, 10, 7)")), QStringLiteral("10"));
    EXPECT_EQ(text(QStringLiteral("least(3, 10, 7)")), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("floor(-2.5)")), QStringLiteral("-3"));
}

TEST_F(SqlFunctionsTest, UpperAndCollationsKnowSpanishLetters)
{
    db.Execute(QStringLiteral("CREATE TABLE n (Nombre VARCHAR(20))"));
    db.Execute(QStringLiteral("INSERT INTO n VALUES ('PEÑA'), ('Peña'), ('Pena'), ('Pez'), ('Ñu'), ('Oso')"));
    // upper knows Ñ, so both "PEÑA" and "Peña" match while "Pena" does not.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM n WHERE upper(Nombre) LIKE upper(?)"), {},
                            {Value(QStringLiteral("%peña%"))})
                  .toInt(),
              2);
    const auto rows = db.QueryArray(
        QStringLiteral("SELECT Nombre FROM n WHERE Nombre IN ('Ñu','Oso','Pena') ORDER BY Nombre COLLATE WinLocaleAnsiCase"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0].toText(), QStringLiteral("Ñu"));  // byte order would put Ñ last
    EXPECT_EQ(rows[2][0].toText(), QStringLiteral("Pena"));
    // The NoCase collation treats Ñ and ñ as equal, so the comparison gives 1.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT 'PEÑA' = 'peña' COLLATE WinLocaleAnsiNoCase")).toInt(), 1);
}
