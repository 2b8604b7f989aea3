/*
 * Checks encodeBarcode, EANCTRLDIG and validateBarcodeCode against fixed expectations. These cover
 * the module strings of each symbology, how EAN input is trimmed, padded, cleaned and cut, and the
 * guard mask that only EAN-8 and UPC-A carry. For Code 128, the bars are decoded back into symbol
 * values with the code128reader helpers. That way start codes, set changes and check values are
 * compared as short number lists rather than as long module strings.
 */
#include "platform/barcodeencoder.h"
#include "code128reader.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>

using namespace lodrix;
using namespace code128reader;

namespace {

// One expected encoding: a style constant, the text to encode and the exact module string of '0'
// and '1'.
struct Vector {
    int style;
    const char* code;
    const char* modules;
};

// Module strings checked against an independent encoder (bar and space
// widths compared element by element where the wide ratio differs).
const Vector kVectors[] = {
    {bcEAN13, "123456789012",
     "10100100110111101001110101100010000101001000101010100100011101001110010110011011011001001000101"},
    {bcEAN8, "1234567", "1010011001001001101111010100011010101001110101000010001001110010101"},
    {bcUPCA, "03600029145",
     "10100011010111101010111100011010001101000110101010110110011101001100110101110010011101101100101"},
    {bcCODE39, "abc-123",
     "100010111011101011101010001011101011101000101110111011101000101010001010111011101110100010101110101110001"
     "010111011101110001010101000101110111010"},
    {bcCODE39CHECK, "ABC-123",
     "100010111011101011101010001011101011101000101110111011101000101010001010111011101110100010101110101110001"
     "0101110111011100010101011100011101010101000101110111010"},
    {bcCODABAR, "a123456b",
     "1011100010001010101110001010100010111011100010101010111010001011101010001010001010111010001000101110"},
    {bcSUPLEMENTO5, "52495", "10110111001010010011010011101010001011010110001"},
    {bcINDUST25, "1234", "1110111010111010101011101011101010111011101110101010101011101011101110101110"},
    {bcINDUST25CHECK, "1234",
     "111011101011101010101110101110101011101110111010101010101110101110111010101110101110101110"},
    {bcINTER25, "123", "101011101000101011100011101110100010001011101"},
    {bcINTER25CHECK, "123", "101011101000101011100011101110001000101011101"},
    {bcMATRIX25, "1234", "1110101011101011101000101110111000101010111011101110101"},
    {bcMATRIX25CHECK, "1234", "11101010111010111010001011101110001010101110111011101000101110101"},
    {bcCODE128AUTO, "1234", "110100111001011001110010001011000100100111101100011101011"},
    {bcCODE128AUTO, "Ab1", "11010010000101000110001001000011010011100110110001001001100011101011"},
};

}  // namespace

TEST(BarcodeEncoder, ModuleStringsOfEverySymbology)
{
    // The streamed style and code name the failing vector, since the loop runs all of them under
    // one test.
    for (const Vector& v : kVectors)
        EXPECT_EQ(encodeBarcode(v.style, QString::fromLatin1(v.code)).bars, QString::fromLatin1(v.modules))
            << "style " << v.style << " code " << v.code;
}

TEST(BarcodeEncoder, Ean13ChecksAndFills)
{
    // EAN check digit: odd positions sum to 26, even positions to 22 × 3 = 66, total 92, so the
    // check is (10 − 2) mod 10 = 8.
    EXPECT_EQ(EANCTRLDIG(u"123456789012"), u'8');
    EXPECT_EQ(encodeBarcode(bcEAN13, QStringLiteral("123456789012")).bars.size(), 95);
    // Missing digits are zeros at the end; an empty code is thirteen zeros.
    EXPECT_EQ(encodeBarcode(bcEAN13, QString()).bars, encodeBarcode(bcEAN13, QStringLiteral("000000000000")).bars);
    // Surrounding spaces are trimmed before padding, so " 12 " pads to "120000000000" rather than
    // starting with a zero.
    EXPECT_EQ(encodeBarcode(bcEAN13, QStringLiteral(" 12 ")).bars,
              encodeBarcode(bcEAN13, QStringLiteral("120000000000")).bars);
    // Anything but a digit encodes as 0, and digits past the twelfth are cut.
    EXPECT_EQ(encodeBarcode(bcEAN13, QStringLiteral("1x3é56789012")).bars,
              encodeBarcode(bcEAN13, QStringLiteral("103056789012")).bars);
    EXPECT_EQ(encodeBarcode(bcEAN13, QStringLiteral("1234567890129999")).bars,
              encodeBarcode(bcEAN13, QStringLiteral("123456789012")).bars);
}

TEST(BarcodeEncoder, GuardBarsOfEan8AndUpcA)
{
    const BarcodeModules ean8 = encodeBarcode(bcEAN8, QStringLiteral("1234567"));
    // The mask marks the three guard groups: 3 + 28 + 5 + 28 + 3 = 67 positions, the same length
    // as the EAN-8 bars.
    EXPECT_EQ(ean8.guards, QStringLiteral("101") + QString(28, u'0') + QStringLiteral("01010") + QString(28, u'0') +
                               QStringLiteral("101"));
    EXPECT_EQ(encodeBarcode(bcUPCA, QStringLiteral("03600029145")).guards.size(), 95);
    // EAN-13 leaves the mask empty, which the random test accepts as "no guards".
    EXPECT_TRUE(encodeBarcode(bcEAN13, QStringLiteral("1")).guards.isEmpty());
}

TEST(BarcodeEncoder, Code128ChoosesItsSetForTheWholeText)
{
    struct Case {
        const char* code;
        int start;
    } cases[] = {
        {"1234", 105}, {"  12", 105}, {"0123", 104}, {"Ab1", 104}, {"12345", 104}, {"\x01\x02x", 103}, {"", 104},
    };
    for (const Case& c : cases) {
        const QList<int> values = code128Values(encodeBarcode(bcCODE128AUTO, QString::fromLatin1(c.code)).bars);
        ASSERT_FALSE(values.isEmpty()) << c.code;
        EXPECT_EQ(values.front(), c.start) << c.code;
        EXPECT_EQ(code128Text(values), QString::fromLatin1(c.code));
    }
    const QList<int> values = code128Values(encodeBarcode(bcCODE128AUTO, QStringLiteral("1234")).bars);
    // Check value: (105 + 1 × 12 + 2 × 34) mod 103 = 185 mod 103 = 82.
    EXPECT_EQ(values, (QList<int>{105, 12, 34, 82}));
}

TEST(BarcodeEncoder, Code128ChangesSetWhereNeeded)
{
    // A last single digit in set C goes after a change to set B.
    EXPECT_EQ(code128Values(encodeBarcode(bcCODE128C, QStringLiteral("12345")).bars),
              (QList<int>{105, 12, 34, 100, 21, 54}));
    // A lower-case letter in set A switches to B for the rest of the text.
    const QList<int> values = code128Values(encodeBarcode(bcCODE128A, QStringLiteral("Ab1")).bars);
    // 33 is 'A' in set A, 100 switches to set B, and 66 is 'b' in set B.
    EXPECT_EQ(values.mid(0, 4), (QList<int>{103, 33, 100, 66}));
    EXPECT_EQ(code128Text(values), QStringLiteral("Ab1"));
}

TEST(BarcodeEncoder, Code128WithACharacterAbove127PaintsNothing)
{
    // One character above 127 empties the whole output, in automatic and explicit set B alike.
    EXPECT_TRUE(encodeBarcode(bcCODE128AUTO, QStringLiteral("Añade")).bars.isEmpty());
    EXPECT_TRUE(encodeBarcode(bcCODE128B, QStringLiteral("café")).bars.isEmpty());
}

TEST(BarcodeEncoder, Code39TakesTheFirst32CharactersAndSkipsOthers)
{
    const QString forty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD");
    EXPECT_EQ(encodeBarcode(bcCODE39, forty).bars, encodeBarcode(bcCODE39, forty.left(32)).bars);
    // 32 kept characters plus start and stop make 34 symbols of 16 modules each.
    EXPECT_EQ(encodeBarcode(bcCODE39, forty).bars.size(), 16 * 34);
    // Lower case is upper-cased, and characters outside the Code 39 set ('*', '_') are dropped.
    EXPECT_EQ(encodeBarcode(bcCODE39, QStringLiteral("a*b_c")).bars, encodeBarcode(bcCODE39, QStringLiteral("ABC")).bars);
}

TEST(BarcodeEncoder, TwoOfFiveReadsNonDigitsAsZero)
{
    EXPECT_EQ(encodeBarcode(bcINTER25, QStringLiteral("1x3")).bars, encodeBarcode(bcINTER25, QStringLiteral("103")).bars);
    // Three digits make two interleaved pairs: 9 + 18 × 2 = 45 modules.
    EXPECT_EQ(encodeBarcode(bcINTER25, QStringLiteral("123")).bars.size(), 45);
}

TEST(BarcodeEncoder, ValidateCompletesEanCodesOnTheLeft)
{
    struct Case {
        int style;
        const char* code;
        const char* valid;
    } cases[] = {
        {bcEAN13, "123", "0000000001236"},       {bcEAN13, " 123456789012 ", "1234567890128"},
        {bcEAN13, "1234567890120", "1234567890128"}, {bcEAN13, "12a", "0000000001205"},
        {bcEAN8, "12345678901", "12345670"},     {bcCODE39, " abc ", " abc "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validateBarcodeCode(c.style, QString::fromLatin1(c.code)), QString::fromLatin1(c.valid)) << c.code;
}

TEST(BarcodeEncoder, UnknownStyleEncodesNothing)
{
    EXPECT_TRUE(encodeBarcode(bcNONE, QStringLiteral("123")).bars.isEmpty());
    // Both bcNONE and a style value with no symbology give empty bars.
    EXPECT_TRUE(encodeBarcode(99, QStringLiteral("123")).bars.isEmpty());
}
