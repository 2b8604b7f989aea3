/*
 * Tests the conversions the form file relies on. parseFormNumber reads numbers leniently, and
 * formatFormNumber writes them compactly. escapeFormText and unescapeFormText turn control
 * characters into backslash sequences and back, and xmlText escapes text for an ISO-8859-1 XML
 * file.
 */
#include "printforms/formvalues.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

TEST(FormValuesTest, NumbersReadAsTheFilesWriteThem)
{
    // Hex is accepted after # or 0x in either case. The longest leading number is read and the
    // rest ignored, and 0 comes back when nothing parses. There is no exponent: 1e5 reads 1, 1.2.3
    // reads 1.2, #1g reads 1.
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"#FF", 255},   {u"0XFF", 255},  {u"0xff", 255},   {u"190.00", 190}, {u"-1", -1},
        {u"abc", 0},     {u"", 0},        {u"163.5", 163.5}, {u"12abc", 12},  {u"1.2.3", 1.2},
        {u" 7", 7},      {u"+3", 3},      {u"#", 0},        {u"-", 0},        {u"1e5", 1},
        {u"#1g", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseFormNumber(QStringView(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(FormValuesTest, NumbersAreWrittenWithoutTrailingZerosAndAtMostFourDecimals)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{190, "190"}, {163.5, "163.5"}, {-1, "-1"}, {0.12345, "0.1235"},
                 {-0.00001, "0"}, {12632256, "12632256"}, {1.0 / 3, "0.3333"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatFormNumber(c.value), QString::fromLatin1(c.text)) << c.value;
    // What is written reads back to what is written again.
    for (const auto& c : cases)
        EXPECT_EQ(formatFormNumber(parseFormNumber(formatFormNumber(c.value))), formatFormNumber(c.value));
}

TEST(FormValuesTest, TextEscapesRoundTripAndUnknownEscapesStay)
{
    EXPECT_EQ(unescapeFormText(u"a\\nb"), QStringLiteral("a\nb"));
    // An unknown escape keeps its backslash, and a trailing lone backslash stays.
    EXPECT_EQ(unescapeFormText(u"\\q"), QStringLiteral("\\q"));
    EXPECT_EQ(unescapeFormText(u"\\\""), QStringLiteral("\""));
    EXPECT_EQ(unescapeFormText(u"end\\"), QStringLiteral("end\\"));
    // An escaped backslash followed by n gives a backslash and n, not a newline.
    EXPECT_EQ(unescapeFormText(u"\\\\n"), QStringLiteral("\\n"));

    const QString raw = QStringLiteral("a\tb\r\nc\\d") + QChar(0) + u'e';
    // Tab, CR, LF, backslash and the NUL character each become a two-character escape, and
    // unescaping restores the original.
    EXPECT_EQ(escapeFormText(raw), QStringLiteral("a\\tb\\r\\nc\\\\d\\0e"));
    EXPECT_EQ(unescapeFormText(escapeFormText(raw)), raw);
}

TEST(FormValuesTest, ControlCharactersXmlCannotHoldAreDropped)
{
    // Control characters with no escape here are removed, U+0085 included.
    EXPECT_EQ(escapeFormText(QStringLiteral("a\x01\x1F") + QChar(0x85) + QStringLiteral("b")), QStringLiteral("ab"));
}

TEST(FormValuesTest, XmlTextEscapesSpecialsAndWhatLatin1CannotHold)
{
    // Both kinds of quote become entities, as do &, < and >.
    EXPECT_EQ(xmlText(u"A & <b> \"'"), QStringLiteral("A &amp; &lt;b&gt; &quot;&apos;"));
    // á fits ISO-8859-1 and stays; € does not, so it becomes a decimal character reference.
    EXPECT_EQ(xmlText(u"á€"), QStringLiteral("á&#8364;"));
    // A character beyond the Basic Multilingual Plane becomes one reference for the whole
    // surrogate pair.
    EXPECT_EQ(xmlText(QString::fromUcs4(U"\U0001F600")), QStringLiteral("&#128512;"));
    EXPECT_EQ(xmlText(QString(QChar(0xD800))), QString());  // a lone surrogate is no character
}

}  // namespace
}  // namespace lodrix
