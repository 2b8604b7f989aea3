#include "platform/clock.h"
#include "platform/sqlitedatasource.h"
#include "testfolder.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(text(QStringLiteral("dtoc(?)"), {jan5}), QStringLiteral("05/01/2024"));
    EXPECT_EQ(text(QStringLiteral("dtoc(NULL)")), QString());
    EXPECT_EQ(text(QStringLiteral("ctod('05/01/2024')")), QStringLiteral("45296"));
    EXPECT_EQ(text(QStringLiteral("quarter(?)"), {may20}), QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("year(?) || '-' || month(?) || '-' || day(?)"), {may20, may20, may20}),
              QStringLiteral("2024-5-20"));
    EXPECT_EQ(text(QStringLiteral("datediff(?, ?)"), {may20, jan5}), QStringLiteral("136"));
}

TEST_F(SqlFunctionsTest, LocalTimestampIsYearFirstWithMilliseconds)
{
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3, 42)); });
    EXPECT_EQ(text(QStringLiteral("local_timestamp()")), QStringLiteral("2024-03-07 09:05:03.042"));
    setClockForTesting({});
}

TEST_F(SqlFunctionsTest, TextHelpers)
{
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
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM n WHERE upper(Nombre) LIKE upper(?)"), {},
                            {Value(QStringLiteral("%peña%"))})
                  .toInt(),
              2);
    const auto rows = db.QueryArray(
        QStringLiteral("SELECT Nombre FROM n WHERE Nombre IN ('Ñu','Oso','Pena') ORDER BY Nombre COLLATE WinLocaleAnsiCase"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0].toText(), QStringLiteral("Ñu"));  // byte order would put Ñ last
    EXPECT_EQ(rows[2][0].toText(), QStringLiteral("Pena"));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT 'PEÑA' = 'peña' COLLATE WinLocaleAnsiNoCase")).toInt(), 1);
}
