/*
 * Checks the fixed-width field writers for the agency's record files. NUM and NUMSIG write
 * zero-padded digits of a rounded absolute value, and values that do not fit throw TaxFieldError
 * naming the field. VALIDSTR maps text to the allowed alphabet, GETNIF shapes a NIF into nine
 * characters, and FixedRecord places fields at 1-based positions in one byte per character.
 */
#include "taxprint.h"
#include "platform/codec.h"
#include "tax/taxfields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace lodrix {
namespace {

TEST(TaxFields, NumbersAreDigitsOfTheRoundedAbsoluteValue)
{
    // Decimals are implied: -3.5 with 2 decimals is 350, padded to "000350". NUMSIG spends the
    // first position on "N" or a space, giving "N00350". 1.005 rounds to 101, and -0.004 rounds to
    // zero, which is written with a space, not "N".
    struct Case {
        double value;
        int length, decimals;
        const char* num;
        const char* numsig;
    } cases[] = {
        {21, 5, 2, "02100", " 2100"},  {3, 2, 0, "03", " 3"},        {-3.5, 6, 2, "000350", "N00350"},
        {1.005, 5, 2, "00101", " 0101"}, {-0.004, 4, 2, "0000", " 000"}, {12100, 15, 2, "000000001210000", " 00000001210000"},
        {0, 3, 0, "000", " 00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NUM(c.value, c.length, c.decimals), QString::fromLatin1(c.num)) << c.value;
        EXPECT_EQ(NUMSIG(c.value, c.length, c.decimals), QString::fromLatin1(c.numsig)) << c.value;
    }
    EXPECT_EQ(NUMSIG(Amount::fromCents(-350), 6), QStringLiteral("N00350"));
    EXPECT_EQ(NUM(Amount::fromCents(-1210000), 15), QStringLiteral("000000001210000"));
}

TEST(TaxFields, AValueThatDoesNotFitStopsWithItsFieldNamed)
{
    // 1000.00 needs six digits but only five fit; NaN, infinity and 1e300 must throw as well.
    for (double bad : {1000.0, -1000.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        try {
            NUM(bad, 5, 2, QStringLiteral("Importe"));
            ADD_FAILURE() << bad << " was written";
        } catch (const TaxFieldError& e) {
            EXPECT_EQ(e.field(), QStringLiteral("Importe"));
        }
    }
    // The sign takes one of the five positions, leaving four digits for 100000 cents.
    EXPECT_THROW(NUMSIG(Amount::fromCents(-100000), 5), TaxFieldError);
}

TEST(TaxFields, ValidstrKeepsTheAgencysAlphabet)
{
    EXPECT_EQ(VALIDSTR(QStringLiteral("Peña & Cía. (Madrid) nº1")), QStringLiteral("PEÑA & CIA. -MADRID- N.1"));
    EXPECT_EQ(VALIDSTR(QStringLiteral("çàèìòù äëïöü âêîôû [x]{y}ª\"@#€\t")), QStringLiteral("ÇAEIOU AEIOU AEIOU -X--Y-."));
    EXPECT_EQ(VALIDSTR(QStringLiteral("l'olivar_s.l.;1:2´")), QStringLiteral("L'OLIVAR_S.L.;1:2´"));
}

TEST(TaxFields, GetnifGivesNineCharacters)
{
    // Short input is padded on the right with spaces and long input is cut to nine; both count as
    // incomplete. Eight characters gain a leading zero after any initial letter, and extra leading
    // zeros are dropped.
    struct Case {
        const char* in;
        const char* out;
        bool complete;
    } cases[] = {
        {"1234567z", "01234567Z", true},  {"X1234567", "X01234567", true},   {"12.345.678-Z", "12345678Z", true},
        {"b 1234567 8", "B12345678", true}, {"", "         ", false},         {"123", "123      ", false},
        {"ESB123456789", "ESB123456", false}, {"0001234567Z", "01234567Z", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GETNIF(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(isCompleteNif(QString::fromUtf8(c.in)), c.complete) << c.in;
    }
}

TEST(TaxFields, FixedRecordLaysFieldsAtTheirPositionsInOneBytePerCharacter)
{
    FixedRecord r(12);
    // Text is padded or cut to its width, so "Ñandú" becomes "Ñan". A character outside
    // Windows-1252 becomes "?", and unwritten positions stay spaces.
    r.exact(1, 4, QStringLiteral("2347")).text(5, 3, QStringLiteral("Ñandú")).text(8, 2, QStringLiteral("\U0001F600"));
    const QByteArray bytes = r.bytes();
    ASSERT_EQ(bytes.size(), 12);
    EXPECT_EQ(bytes, toWindows1252(QStringLiteral("2347Ñan?    ")));

    FixedRecord gap(10);
    // A first field that leaves position 1 unwritten throws.
    EXPECT_THROW(gap.text(2, 3, QStringLiteral("x")), std::logic_error);
    FixedRecord wide(10);
    EXPECT_THROW(wide.exact(1, 3, QStringLiteral("1234")), std::logic_error);
    FixedRecord longer(3);
    EXPECT_THROW(longer.text(1, 4, QStringLiteral("x")), std::logic_error);
}

}  // namespace
}  // namespace lodrix
