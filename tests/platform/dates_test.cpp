/*
 * Pins the conversion between QDate and day numbers counted from a fixed origin, and the
 * dd/MM/yyyy text form. It also pins the window that places two-digit years, which reads the clock
 * that setClockForTesting replaces.
 */
#include "platform/clock.h"
#include "platform/dates.h"

#include "platform/value.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lodrix;

TEST(Dates, DayNumbersCountFrom30December1899)
{
    // An invalid date also gives day 0, and day 0 reads back as no date. So 30 December 1899
    // itself does not round-trip.
    EXPECT_EQ(dayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(dayNumber(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(dayNumber(QDate(2024, 1, 5)), 45296);
    EXPECT_EQ(dateFromDayNumber(45296), QDate(2024, 1, 5));
    EXPECT_EQ(dayNumber(QDate()), 0);
    EXPECT_FALSE(dateFromDayNumber(0).isValid());
}

TEST(Dates, DayNumbersFarOutOfAnyCalendarAreNoDate)
{
    // A damaged stored date: never an overflow, never a date.
    for (const qint64 days : {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
                              qint64(1) << 62, -(qint64(1) << 62), qint64(1'000'000'000'001)})
        EXPECT_FALSE(dateFromDayNumber(days).isValid()) << days;
    // Every date that text can give has a day number that reads back.
    for (const QDate& date : {QDate(9999, 12, 31), QDate(20244444, 1, 5), QDate(-4713, 1, 1)})
        EXPECT_EQ(dateFromDayNumber(dayNumber(date)), date) << date.year();
    // Values holding huge numbers go through the same check when read as dates.
    EXPECT_EQ(Value(1e300).toDate(), QDate());
    EXPECT_EQ(Value(-1e300).toDate(), QDate());
}

TEST(Dates, TextIsDayMonthFourDigitYear)
{
    EXPECT_EQ(dateToText(QDate(2024, 1, 5)), QStringLiteral("05/01/2024"));
    EXPECT_EQ(dateToText(QDate()), QString());
    EXPECT_EQ(dateFromText(u"05/01/2024"), QDate(2024, 1, 5));
    EXPECT_FALSE(dateFromText(u"31/02/2024").isValid());
    EXPECT_FALSE(dateFromText(u"hola").isValid());
}

TEST(Dates, TwoDigitYearsFallInTheWindowFromFiftyYearsBack)
{
    // With the clock at 14 December 2026 the window runs from 1976 to 2075, so 76 falls in 1976
    // and 75 in 2075.
    setClockForTesting([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); });
    EXPECT_EQ(dateFromText(u"01/01/76"), QDate(1976, 1, 1));
    EXPECT_EQ(dateFromText(u"01/01/75"), QDate(2075, 1, 1));
    EXPECT_EQ(dateFromText(u"01/01/26"), QDate(2026, 1, 1));
    EXPECT_EQ(dateFromText(u"01/01/00"), QDate(2000, 1, 1));
    // An empty function restores the real clock. EXPECT_EQ does not abort, so this line is reached
    // even when a case fails.
    setClockForTesting({});
}
