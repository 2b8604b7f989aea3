/*
 * Pins the double-based amount helpers. roundAmount rounds half away from zero on the decimal
 * reading, to a number of places that is two unless given. toCents and sameAmount compare in whole
 * cents, and fromCents goes back to a double.
 */
#include "platform/amounts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lodrix;

TEST(Amounts, RoundsHalvesAwayFromZeroOnTheDecimalValue)
{
    const struct { double in; double out; } cases[] = {
        {1.005, 1.01}, {2.675, 2.68}, {-0.125, -0.13}, {0.125, 0.13}, {1.004999, 1.0},
        {-2.675, -2.68}, {1234567.885, 1234567.89}, {0.0, 0.0}, {10.0, 10.0}, {0.1 + 0.2, 0.3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toCents(roundAmount(c.in)), toCents(c.out)) << c.in;
    EXPECT_DOUBLE_EQ(roundAmount(1.005), 1.01);
    EXPECT_DOUBLE_EQ(roundAmount(12.3456, 3), 12.346);
}

TEST(Amounts, ComparesInWholeCents)
{
    EXPECT_EQ(toCents(0.1 + 0.2), 30);
    EXPECT_TRUE(sameAmount(0.1 + 0.2, 0.3));
    EXPECT_FALSE(sameAmount(0.3, 0.31));
    EXPECT_EQ(toCents(-1234.565), -123457);
    EXPECT_DOUBLE_EQ(fromCents(123457), 1234.57);
}

TEST(Amounts, SmallNegativesRoundToAPlainZero)
{
    // A negative input that rounds to nothing must give +0.0 rather than -0.0.
    EXPECT_FALSE(std::signbit(roundAmount(-0.001)));
    EXPECT_FALSE(std::signbit(roundAmount(-0.004)));
}
