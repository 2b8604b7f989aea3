/*
 * Checks Value's display text: NIL for no value, numbers without trailing zeros or binary noise,
 * dates as day/month/year, booleans as .T. and .F., and text unchanged. It also checks that blank
 * text, zero and an invalid date count as empty, that a day number converts to a date and padded
 * text to a number, and that equality separates a number from a text.
 */
#include "platform/value.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(Value, DisplayTextFollowsTheAuditRules)
{
    EXPECT_EQ(Value().toDisplayText(), QStringLiteral("NIL"));
    EXPECT_EQ(Value(12.50).toDisplayText(), QStringLiteral("12.5"));
    EXPECT_EQ(Value(-3.0).toDisplayText(), QStringLiteral("-3"));
    EXPECT_EQ(Value(0.1).toDisplayText(), QStringLiteral("0.1"));
    EXPECT_EQ(Value(1234567.89).toDisplayText(), QStringLiteral("1234567.89"));
    EXPECT_EQ(Value(-99999999.99).toDisplayText(), QStringLiteral("-99999999.99"));
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet the display shows 0.3.
    EXPECT_EQ(Value(0.1 + 0.2).toDisplayText(), QStringLiteral("0.3"));
    EXPECT_EQ(Value(4.1234).toDisplayText(), QStringLiteral("4.1234"));
    EXPECT_EQ(Value(QDate(2024, 3, 7)).toDisplayText(), QStringLiteral("07/03/2024"));
    EXPECT_EQ(Value(true).toDisplayText(), QStringLiteral(".T."));
    EXPECT_EQ(Value(false).toDisplayText(), QStringLiteral(".F."));
    EXPECT_EQ(Value(QStringLiteral("Peña")).toDisplayText(), QStringLiteral("Peña"));
}

TEST(Value, EmptinessAndConversions)
{
    EXPECT_TRUE(Value().isEmpty());
    EXPECT_TRUE(Value(QStringLiteral("   ")).isEmpty());
    EXPECT_TRUE(Value(0.0).isEmpty());
    EXPECT_TRUE(Value(QDate()).isEmpty());
    EXPECT_FALSE(Value(QStringLiteral("x")).isEmpty());
    // This is the same day number that a DATE column stores for this date in the data source
    // tests.
    EXPECT_EQ(Value(45296.0).toDate(), QDate(2024, 1, 5));
    EXPECT_EQ(Value(QStringLiteral(" 12.5 ")).toNumber(), 12.5);
    // A number and a text are unequal even with the same content, while 1 and 1.0 are equal as
    // numbers.
    EXPECT_NE(Value(1.0), Value(QStringLiteral("1")));
    EXPECT_EQ(Value(1), Value(1.0));
}
