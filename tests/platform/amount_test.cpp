/*
 * Pins Amount, a money value held as whole cents in a qint64. The tests cover how doubles, text
 * and Values are rounded into cents, how cents are written back as text, and how percentages and
 * sums stay exact. Each case table is looped over with its input streamed into the failure
 * message, so a failing row names itself.
 */
#include "platform/amount.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(Amount, FromDoubleRoundsHalvesAwayFromZero)
{
    // The double 2.675 lies just below 2.675, yet 268 is expected, so rounding works on the
    // decimal reading and not the binary one. Likewise 0.1 + 0.2 is 0.30000000000000004 and must
    // still give 30.
    const struct { double in; qint64 cents; } cases[] = {
        {0.005, 1}, {-0.005, -1}, {1.005, 101}, {2.675, 268}, {-0.125, -13},
        {0.1 + 0.2, 30}, {99999999.99, 9999999999}, {0.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Amount::fromDouble(c.in).cents(), c.cents) << c.in;
}

TEST(Amount, FromTextAcceptsPointOrCommaAndRoundsExtraDecimals)
{
    // Blanks around the text are trimmed and a comma counts as the decimal point, so " -0,005 " is
    // -0.005 and rounds away from zero to -1. A thousands separator beside a comma, trailing
    // letters or an exponent give no value.
    const struct { const char* in; std::optional<qint64> cents; } cases[] = {
        {"1234.56", 123456}, {" -0,005 ", -1}, {"0.004999", 0}, {"12", 1200}, {"+3.1", 310},
        {".5", 50}, {"1234567.89", 123456789}, {"", std::nullopt}, {"-", std::nullopt},
        {"1.234,56", std::nullopt}, {"12a", std::nullopt}, {"1e3", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto a = Amount::fromText(QString::fromUtf8(c.in));
        EXPECT_EQ(a.has_value(), c.cents.has_value()) << c.in;
        if (a && c.cents) {
            EXPECT_EQ(a->cents(), *c.cents) << c.in;
        }
    }
}

TEST(Amount, TextForms)
{
    // toText drops trailing zero cents, and drops the point when no cents are left. toFixed always
    // shows two decimals. Neither groups thousands.
    const struct { qint64 cents; const char* text; const char* fixed; } cases[] = {
        {123456789, "1234567.89", "1234567.89"}, {1250, "12.5", "12.50"}, {1200, "12", "12.00"},
        {-50, "-0.5", "-0.50"}, {0, "0", "0.00"}, {-1, "-0.01", "-0.01"},
        {100000000, "1000000", "1000000.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Amount::fromCents(c.cents).toText(), QString::fromUtf8(c.text));
        EXPECT_EQ(Amount::fromCents(c.cents).toFixed(), QString::fromUtf8(c.fixed));
    }
}

TEST(Amount, PercentRoundsOnceOnTheExactProduct)
{
    // The base in cents is multiplied by the rate over 100 and rounded once. So 50 × 21 / 100 =
    // 10.5 gives 11, -10.5 gives -11, and 333 × 1.75 / 100 = 5.8275 gives 6.
    const struct { qint64 base; double rate; qint64 cents; } cases[] = {
        {50, 21, 11}, {-50, 21, -11}, {10000, 5.2, 520}, {333, 1.75, 6}, {100000, 21, 21000},
        {999999999999, 21, 210000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Amount::fromCents(c.base).percent(c.rate).cents(), c.cents) << c.base << " " << c.rate;
}

TEST(Amount, SumsAreExact)
{
    Amount sum;
    // 1000 × 9999999999 cents is about 10^13, well inside qint64. Ten 0.1s summed as cents are
    // exactly 100, which ten summed doubles would not be.
    for (int i = 0; i < 1000; ++i)
        sum += Amount::fromDouble(99999999.99);
    EXPECT_EQ(sum.cents(), 9999999999LL * 1000);
    Amount tenths;
    for (int i = 0; i < 10; ++i)
        tenths += Amount::fromDouble(0.1);
    EXPECT_EQ(tenths, Amount::fromCents(100));
    EXPECT_EQ((Amount::fromCents(5) - Amount::fromCents(7)).abs(), Amount::fromCents(2));
}

TEST(Amount, ValuesRoundTrip)
{
    // A nil Value reads as zero cents, and a text Value is parsed as fromText parses it, comma
    // included.
    EXPECT_EQ(Amount::fromValue(Value(1234567.89)).cents(), 123456789);
    EXPECT_EQ(Amount::fromValue(Value()).cents(), 0);
    EXPECT_EQ(Amount::fromValue(Value("12,5")).cents(), 1250);
    EXPECT_EQ(Amount::fromValue(Amount::fromCents(-123).toValue()).cents(), -123);
}
