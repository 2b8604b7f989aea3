/*
 * Tests CalcularTabla, which turns depreciation terms into yearly rows ending on 31 December, and
 * the helpers that sum and check a table. Fixed cases pin exact quotas, and a seeded random run
 * checks that every table balances. The remaining tests pass an existing schedule: posted rows
 * must be kept and only later rows recomputed, or the change is refused.
 */
#include "assets/schedule.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace lodrix {
namespace {

Amount cents(qint64 value)
{
    return Amount::fromCents(value);
}

// Takes day, month, year in that order and passes them on to QDate, which wants the year first.
QDate day(int d, int m, int y)
{
    return QDate(y, m, d);
}

struct ScheduleCase {
    const char* name;
    ScheduleTerms terms;
    QList<std::pair<QDate, qint64>> rows;  // end date, quota in cents
};

class ScheduleTableTest : public ::testing::TestWithParam<ScheduleCase> {};

// Besides its date and quota, each freshly computed row must be unposted.
TEST_P(ScheduleTableTest, GivesTheRowsOfTheTable)
{
    const ScheduleCase& c = GetParam();
    const auto schedule = CalcularTabla(c.terms);
    ASSERT_TRUE(schedule);
    ASSERT_EQ(schedule->size(), c.rows.size());
    for (qsizetype i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ((*schedule)[i].fecha, c.rows[i].first) << "row " << i + 1;
        EXPECT_EQ((*schedule)[i].cuota.cents(), c.rows[i].second) << "row " << i + 1;
        EXPECT_FALSE((*schedule)[i].posted());
    }
}

// From 1 July 2020 the first row takes 184 of the leap year's 366 days of 2,500.00 = 1,256.83, and
// the rest of the fourth year, 1,243.17, falls in a fifth row. A 1,000.00 residual leaves
// 9,000.00, or 3,000.00 a year. 1,000.00 over 3 rounds to 333.33 twice, and the last row takes
// 333.34. A start on 31 December 2024 is 1/366 of 366.00 = 1.00.
INSTANTIATE_TEST_SUITE_P(
    Terms, ScheduleTableTest,
    ::testing::Values(
        ScheduleCase{"FromJulyProratedOverFiveRows",
                     {cents(1000000), {}, 4, day(1, 7, 2020)},
                     {{day(31, 12, 2020), 125683},
                      {day(31, 12, 2021), 250000},
                      {day(31, 12, 2022), 250000},
                      {day(31, 12, 2023), 250000},
                      {day(31, 12, 2024), 124317}}},
        ScheduleCase{"FromJanuaryWholeYears",
                     {cents(1200000), {}, 3, day(1, 1, 2021)},
                     {{day(31, 12, 2021), 400000}, {day(31, 12, 2022), 400000}, {day(31, 12, 2023), 400000}}},
        // 292 of 365 days of 4000.00.
        ScheduleCase{"FromMarchTakesTheRemainderInTheLastRow",
                     {cents(1200000), {}, 3, day(15, 3, 2021)},
                     {{day(31, 12, 2021), 320000},
                      {day(31, 12, 2022), 400000},
                      {day(31, 12, 2023), 400000},
                      {day(31, 12, 2024), 80000}}},
        ScheduleCase{"ResidualValueIsNotDepreciated",
                     {cents(1000000), cents(100000), 3, day(1, 1, 2022)},
                     {{day(31, 12, 2022), 300000}, {day(31, 12, 2023), 300000}, {day(31, 12, 2024), 300000}}},
        ScheduleCase{"UnevenSplitRoundsAndTheLastRowBalances",
                     {cents(100000), {}, 3, day(1, 1, 2022)},
                     {{day(31, 12, 2022), 33333}, {day(31, 12, 2023), 33333}, {day(31, 12, 2024), 33334}}},
        ScheduleCase{"LastDayOfTheYearIsOneDayOfIt",
                     {cents(36600), {}, 1, day(31, 12, 2024)},
                     {{day(31, 12, 2024), 100}, {day(31, 12, 2025), 36500}}},
        ScheduleCase{"NoPeriodNoRows", {cents(100000), {}, 0, day(1, 1, 2022)}, {}}),
    [](const ::testing::TestParamInfo<ScheduleCase>& p) { return std::string(p.param.name); });

// The fixed seed keeps the 2000 random terms the same on every run. Each table must balance
// against its terms. It has one row per period, plus a prorated extra unless the start is 1
// January.
TEST(ScheduleTest, QuotasAlwaysAddUpToTheAmountToDepreciate)
{
    QRandomGenerator random(20260101);
    for (int i = 0; i < 2000; ++i) {
        const ScheduleTerms terms{cents(random.bounded(1, 1'000'000'000)), cents(random.bounded(0, 100'000)),
                                  int(random.bounded(1, 100)),
                                  QDate(2000, 1, 1).addDays(random.bounded(0, 365 * 30))};
        const auto schedule = CalcularTabla(terms);
        ASSERT_TRUE(schedule);
        EXPECT_TRUE(scheduleBalances(terms, *schedule))
            << terms.valorInicial.toFixed().toStdString() << " over " << terms.periodo << " from "
            << terms.fechaInicio.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(schedule->size(), terms.periodo + (terms.fechaInicio.dayOfYear() == 1 ? 0 : 1));
    }
}

// Rows 1 and 2 posted by the year-end.
Schedule postedFourYears()
{
    auto schedule = *CalcularTabla({cents(1000000), {}, 4, day(1, 1, 2021)});
    // Posted rows carry the depreciated amount and both journal references. Their quotas, 3,000.00
    // and 2,500.00, differ from the computed 2,500.00 a year.
    schedule[0] = {day(31, 12, 2021), cents(300000), cents(300000), QStringLiteral("000012"), QStringLiteral("000004")};
    schedule[1] = {day(31, 12, 2022), cents(250000), cents(250000), QStringLiteral("000015"), QStringLiteral("000006")};
    return schedule;
}

// With 5,500.00 posted out of 14,000.00, the 8,500.00 left is split over the two open rows,
// 4,250.00 each. The posted rows come back unchanged.
TEST(ScheduleTest, PostedRowsStayAndOnlyLaterRowsAreRecomputed)
{
    const Schedule current = postedFourYears();
    const auto schedule = CalcularTabla({cents(1400000), {}, 4, day(1, 1, 2021)}, current);
    ASSERT_TRUE(schedule);
    ASSERT_EQ(schedule->size(), 4);
    EXPECT_EQ((*schedule)[0], current[0]);
    EXPECT_EQ((*schedule)[1], current[1]);
    EXPECT_EQ((*schedule)[2].cuota, cents(425000));
    EXPECT_EQ((*schedule)[3].cuota, cents(425000));
    EXPECT_EQ(postedSum(*schedule), cents(550000));
}

// The posted first row stands for 184/366 of a year, leaving 1280/366 years for 9,000.00 −
// 1,000.00. That gives 8,000.00 × 366 / 1280 = 2,287.50 a year, and the whole table still sums to
// 9,000.00.
TEST(ScheduleTest, PostedProratedFirstYearCountsAsItsShareOfAYear)
{
    Schedule current = *CalcularTabla({cents(1000000), {}, 4, day(1, 7, 2020)});
    current[0].amortizado = current[0].cuota = cents(100000);
    current[0].asiento = QStringLiteral("000001");
    // 8000.00 over 4 - 184/366 years.
    const auto schedule = CalcularTabla({cents(900000), {}, 4, day(1, 7, 2020)}, current);
    ASSERT_TRUE(schedule);
    EXPECT_EQ((*schedule)[0], current[0]);
    EXPECT_EQ((*schedule)[1].cuota, cents(228750));
    EXPECT_EQ(scheduleSum(*schedule), cents(900000));
}

// One period from 1 January gives a single row and zero periods give none, both fewer than the two
// posted rows, so no table is returned. Two periods fit exactly. A start on 1 June adds a prorated
// row, so one period still gives two.
TEST(ScheduleTest, ChangesThatWouldDropPostedRowsAreRefused)
{
    const Schedule current = postedFourYears();
    EXPECT_FALSE(CalcularTabla({cents(1000000), {}, 1, day(1, 1, 2021)}, current));
    EXPECT_FALSE(CalcularTabla({cents(1000000), {}, 0, day(1, 1, 2021)}, current));
    EXPECT_TRUE(CalcularTabla({cents(1000000), {}, 2, day(1, 1, 2021)}, current));
    // A start that adds a prorated row keeps room for both posted rows.
    EXPECT_TRUE(CalcularTabla({cents(1000000), {}, 1, day(1, 6, 2021)}, current));
}

// Both rows are posted, so the table comes back as it was. Their 5,500.00 falls short of
// 10,000.00, so scheduleBalances reports false.
TEST(ScheduleTest, WhenEveryRowIsPostedNothingIsRecomputed)
{
    const Schedule current = postedFourYears().mid(0, 2);
    const auto schedule = CalcularTabla({cents(1000000), {}, 2, day(1, 1, 2021)}, current);
    ASSERT_TRUE(schedule);
    EXPECT_EQ(*schedule, current);
    EXPECT_FALSE(scheduleBalances({cents(1000000), {}, 2, day(1, 1, 2021)}, *schedule));
}

// 14,000.00 − 1,000.00 − 5,500.00 = 7,500.00.
TEST(ScheduleTest, PendingIsInitialLessResidualLessAccumulated)
{
    EXPECT_EQ(pendingDepreciation(cents(1400000), cents(100000), cents(550000)), cents(750000));
}

}  // namespace
}  // namespace lodrix
