/*
 * Tests the text form of a seven-slot rate list. formatRateList writes each rate as five
 * characters joined by '|', parseRateList reads it back, and rateListsForYear gives the lists for
 * a year.
 */
#include "core/ratelists.h"

#include <gtest/gtest.h>

using namespace lodrix;

namespace {

RateList rates(std::initializer_list<qint64> cents)
{
    // Slots not listed stay zero.
    RateList r{};
    int i = 0;
    for (qint64 c : cents)
        r[i++] = Amount::fromCents(c);
    return r;
}

}  // namespace

TEST(RateLists, SevenRatesAreFortyOneCharactersEachFiveWide)
{
    const QString list = formatRateList(rates({2100, 1000, 400, 0, 0, 0, 0}));
    EXPECT_EQ(list, QStringLiteral("21.00|10.00| 4.00| 0.00| 0.00| 0.00| 0.00"));
    // Seven fields of 5 characters plus 6 separators make 41.
    EXPECT_EQ(list.size(), 41);
    EXPECT_EQ(parseRateList(list), rates({2100, 1000, 400, 0, 0, 0, 0}));
}

TEST(RateLists, RatesThatCannotBeWrittenInFiveCharactersAreKeptWithinTheList)
{
    // 123.45 does not fit in five characters and becomes 99.99, and -1.00 becomes 0.00.
    EXPECT_EQ(formatRateList(rates({12345, -100})), QStringLiteral("99.99| 0.00| 0.00| 0.00| 0.00| 0.00| 0.00"));
}

TEST(RateLists, NullShortBlankAndUnreadableSlotsReadAsZero)
{
    const struct {
        const char* stored;
        RateList expected;
    } cases[] = {
        {"", rates({})},
        {"21.00|10.0", rates({2100})},  // the cut slot is not a rate
        {"16.00| 7.00| 4.00|     |     |     |     ", rates({1600, 700, 400})},
        {" 5.20| abc | 0.50", rates({520, 0, 50})},
        {"  4.5| 1.40", rates({450, 140})},
    };
    // A narrow field such as "  4.5" still reads as 4.50.
    for (const auto& c : cases)
        EXPECT_EQ(parseRateList(QString::fromUtf8(c.stored)), c.expected) << c.stored;
}

TEST(RateLists, TheListsInForceRoundTrip)
{
    // Formatting each list and reading it again gives back what was first read, for three years.
    for (int year : {2010, 2012, 2024}) {
        const RateLists in = rateListsForYear(year);
        for (const QString& list : {in.iva, in.rec, in.igic, in.recIgic})
            EXPECT_EQ(parseRateList(formatRateList(parseRateList(list))), parseRateList(list)) << year;
    }
}
