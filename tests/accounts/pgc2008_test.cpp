/*
 * Checks the two account charts that PGC2008 returns, the small-company one and the general one,
 * together with the correspondence table from PGC2008CONVERTIR and the code conversion done by
 * CONVERTIRCTA. The chart tests index each chart by code with byCode. They then check that each
 * chart keeps its structural rules: unique codes in text order, no 5-character code, short titles,
 * a parent present for each row, and a nature that follows from that parent. They also check fixed
 * row counts by level, group and nature. The remaining tests check that each table is built only
 * once and how conversion keeps a code's length.
 */
#include "accounts/accountcode.h"
#include "accounts/charts/pgc2008.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

using namespace lodrix;

namespace {

// Codes whose nature is the reverse of their parent's. An unlisted code must have its parent's
// nature, and a listed one the other. With a parent of nature H, "103" is expected to be D, while
// an unlisted sibling is expected to be H.
const QStringList kOppositeToParent = {
    "103", "104", "108", "109", "121", "190", "192", "195", "197", "249", "259", "28", "29", "39", "406", "407",
    "43", "437", "438", "44", "46", "465", "466", "47", "475", "476", "477", "479", "48", "485", "53", "539",
    "54", "549", "55", "5530", "5532", "555", "556", "5595", "5598", "565", "566", "567", "57", "58", "585",
    "586", "587", "588", "589", "606", "608", "609", "6301", "636", "638", "639", "706", "708", "709", "834",
    "835", "838"};

// Codes that must be in the small-company chart and absent from the general one.
const QStringList kSmallCompanyOnly = {"2935", "296", "5935", "596", "7962", "7963"};

// QHash::insert replaces an existing key, so a duplicate code keeps only its later row. The index
// then has fewer entries than the chart, which the size check below catches.
QHash<QString, ChartRow> byCode(const QList<ChartRow>& chart)
{
    QHash<QString, ChartRow> h;
    for (const ChartRow& r : chart)
        h.insert(r.code, r);
    return h;
}

}  // namespace

TEST(Pgc2008, BothChartsKeepTheStructuralRules)
{
    // Rows with a one-character code have no parent, so their nature is checked against this fixed
    // table instead.
    const QHash<QString, QString> groupNature = {{"1", "H"}, {"2", "D"}, {"3", "D"}, {"4", "H"}, {"5", "H"},
                                                 {"6", "D"}, {"7", "H"}, {"8", "D"}, {"9", "H"}};
    for (bool small : {true, false}) {
        SCOPED_TRACE(small ? "small-company chart" : "general chart");
        const auto& chart = PGC2008(small);
        ASSERT_FALSE(chart.isEmpty());
        const auto index = byCode(chart);
        EXPECT_EQ(index.size(), chart.size()) << "one row per code";
        for (qsizetype i = 0; i < chart.size(); ++i) {
            const ChartRow& r = chart[i];
            if (i > 0) {
                // QString's operator< compares as text, so "10" < "100" < "101" < "11" is the
                // order required, not a numeric order.
                EXPECT_LT(chart[i - 1].code, r.code) << "sorted by code as text";
            }
            EXPECT_NE(r.code.size(), 5) << r.code.toStdString();
            EXPECT_LE(r.title.size(), 60);
            // A group row is checked against groupNature and skips the parent rule below, which
            // would need a parent it doesn't have.
            if (r.code.size() == 1) {
                EXPECT_EQ(r.nature, groupNature.value(r.code)) << r.code.toStdString();
                continue;
            }
            // ASSERT ends the whole test on a missing parent, since index[parent] would otherwise
            // read a default row.
            const QString parent = parentAccountCode(r.code);
            ASSERT_TRUE(index.contains(parent)) << r.code.toStdString();
            const bool opposite = kOppositeToParent.contains(r.code);
            // If parent is D and the code is listed, then true == true gives "H". If parent is D
            // and the code is unlisted, false == true gives "D", the parent's nature.
            const QString expected = opposite == (index[parent].nature == "D") ? "H" : "D";
            EXPECT_EQ(r.nature, expected) << r.code.toStdString();
        }
        for (const QString& code : kSmallCompanyOnly)
            EXPECT_EQ(index.contains(code), small) << code.toStdString();
        // Spot checks: one full title, the first group's title, and group 9, which only the
        // general chart has.
        EXPECT_EQ(index.value("762000").title, "Ingresos de créditos a largo plazo, empresas del grupo");
        EXPECT_EQ(index.value("1").title, "FINANCIACIÓN BÁSICA");
        EXPECT_EQ(index.contains("9"), !small);
    }
}

// Every account below a group, subgroup or 3-digit account that the
// verification asks for (the "0" account under a subdivided one) is in the
// chart: these are the counts of both charts.
TEST(Pgc2008, BothChartsHoldTheirCountsByLevelGroupAndNature)
{
    // Each level count is indexed 0 to 3 for codes of 1 to 4 characters and 4 for 6 characters.
    // For the general chart, 9 + 78 + 425 + 434 + 11 = 957 and the group counts also sum to 957.
    // For the small chart, both sum to 828.
    const struct {
        bool small;
        qsizetype rows;
        QList<int> levels;  // 1 / 2 / 3 / 4 / 6 digits
        QList<int> groups;  // rows of groups 1..9
        int debit;
    } cases[] = {
        {false, 957, {9, 78, 425, 434, 11}, {116, 127, 39, 98, 188, 178, 147, 36, 28}, 443},
        {true, 828, {7, 62, 350, 398, 11}, {98, 125, 39, 97, 161, 167, 141}, 385},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.small ? "small-company chart" : "general chart");
        const auto& chart = PGC2008(c.small);
        EXPECT_EQ(chart.size(), c.rows);
        QList<int> levels(5, 0);
        // Sized by the expected groups, 9 for the general chart and 7 for the small one, which has
        // no rows in groups 8 or 9.
        QList<int> groups(c.groups.size(), 0);
        int debit = 0;
        for (const ChartRow& r : chart) {
            // "4300" has 4 characters and goes to index 3, and "762000" goes to index 4.
            ++levels[r.code.size() == 6 ? 4 : int(r.code.size()) - 1];
            // The first digit picks the group, so "762000" counts in groups[6].
            ++groups[r.code.left(1).toInt() - 1];
            // The bool from the comparison adds 1 for each debit row.
            debit += r.nature == QLatin1String("D");
        }
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(debit, c.debit);
        EXPECT_EQ(byCode(chart).value(QStringLiteral("1530")).nature, QStringLiteral("H"));
    }
}

TEST(Pgc2008, TablesAreLoadedOnce)
{
    // Equal addresses show that each call hands back the same stored table. PGC2008() with no
    // argument gives the small-company chart.
    EXPECT_EQ(&PGC2008(true), &PGC2008());
    EXPECT_NE(&PGC2008(true), &PGC2008(false));
    EXPECT_EQ(&PGC2008CONVERTIR(), &PGC2008CONVERTIR());
}

TEST(Pgc2008, CorrespondenceHoldsTheTellingRows)
{
    // Keyed by the 1990 code, so a repeated 1990 code would keep only its last 2008 code.
    QHash<QString, QString> rows;
    for (const auto& r : PGC2008CONVERTIR())
        rows.insert(r.code1990, r.code2008);
    // An empty 2008 code, as for "111", is a row with no equivalent. Some codes change length,
    // such as "113" to "114" and "114" to "1140".
    const QList<QPair<QString, QString>> telling = {
        {"1000", "100"}, {"111", ""}, {"113", "114"}, {"114", "1140"}, {"116", "1141"},
        {"117", "113"}, {"137", "1370"}, {"191", "1033"}, {"597", "596"}, {"4300", "4300"}};
    for (const auto& [from, to] : telling) {
        ASSERT_TRUE(rows.contains(from)) << from.toStdString();
        EXPECT_EQ(rows[from], to) << from.toStdString();
    }
    // Each group code from 1 to 7 maps to itself.
    for (int g = 1; g <= 7; ++g)
        EXPECT_EQ(rows.value(QString::number(g)), QString::number(g));
}

TEST(Pgc2008, ConversionKeepsTheCodesLength)
{
    // "1910000002" takes the row "191" -> "1033". The four characters "1033" replace the leading
    // "1910", which gives "1033000002".
    const QList<QPair<QString, QString>> cases = {
        {"1160000123", "1141000123"},  // the 2008 code replaces as many leading characters as it has
        {"1000000001", "1000000001"},  // 1000 -> 100: same characters
        {"1110000001", ""},            // no equivalent
        {"111", ""},
        {"4300000017", "4300000017"},
        {"1910000002", "1033000002"},
        {"9", ""},                     // one-digit rows are never matched by prefix
    };
    for (const auto& [from, to] : cases)
        EXPECT_EQ(CONVERTIRCTA(from), to) << from.toStdString();
    EXPECT_EQ(CONVERTIRCTA("1160000123").size(), 10);
}
