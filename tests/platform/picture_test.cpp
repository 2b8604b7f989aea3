/*
 * Checks picture formatting both ways. TRANSFORM renders a Value through a picture, which is an
 * optional '@' function block (E, Z, K, !, S) followed by a template of digit, letter and literal
 * positions. Picture exposes the parsed parts, and parsePictureNumber reads a shown number back.
 * PictureMask simulates key-by-key editing of a field; every mask here is loaded with setValue
 * before typing, which fills the buffer and, for @K texts and for amounts, leaves clearPending
 * set. Named pictures are shared state that TRANSFORM reaches through "=NAME", so the
 * named-picture test clears them before it ends.
 */
#include "platform/picture.h"

#include <gtest/gtest.h>

using namespace lodrix;

namespace {

// One row of a table test: the value, the picture as UTF-8 and the exact expected output, so
// leading and trailing spaces count. The Value is built implicitly from a double, text, QDate or
// bool.
struct DisplayCase {
    Value value;
    const char* picture;
    const char* expected;
};

// A run of n spaces, the shape of a blanked field; 13 is the width of "##,###,###.##"
// (2+1+3+1+3+1+2).
QString blanks(int n)
{
    return QString(n, u' ');
}

}  // namespace

// The result keeps the template's full width of thirteen characters, with the integer part
// right-aligned. E makes the point the thousands separator and the comma the decimal one, and Z
// blanks a zero to that same width.
TEST(Transform, AmountPictureOfTheIssue)
{
    const QString shown = TRANSFORM(Value(1234.5), QStringLiteral("@EZ ##,###,###.##"));
    EXPECT_EQ(shown, QStringLiteral("     1.234,50"));
    EXPECT_EQ(shown.size(), 13);
    EXPECT_EQ(TRANSFORM(Value(0.0), QStringLiteral("@EZ ##,###,###.##")), blanks(13));
}

TEST(Transform, NumbersThroughEveryFunctionAndTemplateCharacter)
{
    // Worked examples: 1234.5 in "@E ##,###,###.##" becomes 1234.50, is grouped as 1.234,50 and is
    // padded on the left to 13 places. A minus goes right before the first digit, not at the left
    // edge. 1.005 gives 1.01 because rounding works on the decimal value and not on the binary
    // double, which lies just under 1.005. 0.004 under Z rounds to zero and is blanked. -0.125 in
    // "9.99" puts the sign in the only integer position, giving "-.13".
    const DisplayCase cases[] = {
        // E swaps the point and the comma; without it they stay.
        {1234.5, "@E ##,###,###.##", "     1.234,50"},
        {1234.5, "##,###,###.##", "     1,234.50"},
        {1234.5, "99,999,999.99", "     1,234.50"},
        {-1234.5, "@E ##,###,###.##", "    -1.234,50"},
        {1234567.891, "@E 99,999,999.99", " 1.234.567,89"},
        // Z: zero is blank, any other value is not.
        {0.0, "@EZ 99.99", "     "},
        {21.0, "@EZ 99.99", "21,00"},
        {0.0, "@E 99.99", " 0,00"},
        {0.004, "@EZ 99.99", "     "},
        // thousands separators only between digits; the sign moves next to them
        {123.0, "9,999", "  123"},
        {-123.0, "9,999", " -123"},
        {-5.0, "@E 999,999", "     -5"},
        {1234.0, "@E 999,999", "  1.234"},
        // rounding on the decimal value, halves away from zero
        {1.005, "999.99", "  1.01"},
        {2.675, "@E 99.99", " 2,68"},
        {-0.125, "9.99", "-.13"},
        {7.4, "99", " 7"},
        {7.5, "99", " 8"},
        // does not fit: asterisks, the point kept
        {1234.0, "999", "***"},
        {12345678.0, "@E 9,999,999.99", "*********,**"},
        // # is a digit like 9; other characters are literals
        {45.0, "999%", " 45%"},
        {5.0, "###", "  5"},
        // K does not change what is shown
        {1234.0, "@K 999999", "  1234"},
        // no template: the plain number
        {1234.5, "", "1234.5"},
        {1234.5, "@E", "1234,5"},
        {0.0, "@Z", ""},
        {-3.0, "@K", "-3"},
    };
    // The value and picture streamed after the check name the failing row, since one EXPECT covers
    // the whole table.
    for (const auto& c : cases)
        EXPECT_EQ(TRANSFORM(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected))
            << c.value.toDisplayText().toStdString() << " with " << c.picture;
}

// Texts fill the template position by position: X keeps the character and ! uppercases it,
// including accented letters. A shorter template cuts the text and a longer one pads it with
// blanks. A literal overwrites the text character at its place, so "1234" under "99-99" loses its
// '3' and shows "12-4 ". A date shows day/month/year, with a two-digit year under "99/99/99". A
// null date keeps only the slashes, or becomes all blanks with Z. A nil Value shows as empty
// whatever the picture.
TEST(Transform, TextsDatesLogicalsAndNil)
{
    const DisplayCase cases[] = {
        {"abc", "@!", "ABC"},
        {"peña", "!!!!", "PEÑA"},
        {"peña", "@! XXXX", "PEÑA"},
        {"abcdef", "XXX", "abc"},
        {"ab", "XXXX", "ab  "},
        {"4300001", "@K ##########", "4300001   "},
        {"12", "@K 99", "12"},
        {"09:00", "99:99", "09:00"},   // the literal stands where the value had it
        {"1234", "99-99", "12-4 "},    // it replaces a character
        {"texto", "", "texto"},
        {"texto", "@K", "texto"},
        {QDate(2024, 3, 7), "", "07/03/2024"},
        {QDate(2024, 3, 7), "99/99/9999", "07/03/2024"},
        {QDate(2024, 3, 7), "99/99/99", "07/03/24"},
        {QDate(2024, 3, 7), "@E", "07/03/2024"},
        {QDate(), "", "  /  /    "},
        {QDate(), "99/99/9999", "  /  /    "},
        {QDate(), "@Z", "          "},
        {true, "", "T"},
        {false, "", "F"},
        {Value(), "@E 999", ""},
        {Value(), "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRANSFORM(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected))
            << c.value.toDisplayText().toStdString() << " with " << c.picture;
}

// setNamedPicture fills a table shared by the whole process, and "=NAME" looks it up. One name can
// point to another, as OTRO points to IMPORTE.
TEST(Transform, NamedPictures)
{
    setNamedPicture(QStringLiteral("IMPORTE"), QStringLiteral("@EZ ##,###,###.##"));
    setNamedPicture(QStringLiteral("OTRO"), QStringLiteral("=IMPORTE"));
    EXPECT_EQ(TRANSFORM(Value(1234.5), QStringLiteral("=IMPORTE")), QStringLiteral("     1.234,50"));
    EXPECT_EQ(TRANSFORM(Value(1234.5), QStringLiteral("=OTRO")), QStringLiteral("     1.234,50"));
    // A picture that does not start with '=' resolves to itself.
    EXPECT_EQ(resolvePicture(QStringLiteral("@K 99")), QStringLiteral("@K 99"));
    EXPECT_EQ(namedPicture(QStringLiteral("IMPORTE")), QStringLiteral("@EZ ##,###,###.##"));
    // An unknown name shows the value plainly, never the name.
    EXPECT_EQ(TRANSFORM(Value(1234.5), QStringLiteral("=NADA")), QStringLiteral("1234.5"));
    // Setting an empty picture makes namedPicture return empty for that name.
    setNamedPicture(QStringLiteral("IMPORTE"), QString());
    EXPECT_EQ(namedPicture(QStringLiteral("IMPORTE")), QString());
    clearNamedPictures();
    // clearNamedPictures drops every name, so the chained OTRO no longer resolves; this also keeps
    // the names away from later tests.
    EXPECT_EQ(resolvePicture(QStringLiteral("=OTRO")), QString());
}

TEST(Picture, ParsesFunctionsAndTemplate)
{
    // The function letters run from '@' to the first space, and case is ignored. S takes the
    // digits after it as a width, so "ezS12k" yields functions "EZK" and width 12. The rest is the
    // template: integerDigits counts its digit positions before the '.', here 2+3, and decimals
    // counts those after it.
    const Picture p(QStringLiteral("@ezS12k ##,###.##"));
    EXPECT_EQ(p.functions(), QStringLiteral("EZK"));
    EXPECT_EQ(p.scrollWidth(), 12);
    EXPECT_EQ(p.templ(), QStringLiteral("##,###.##"));
    EXPECT_TRUE(p.european());
    EXPECT_TRUE(p.blankWhenZero());
    EXPECT_TRUE(p.clearOnFirstKey());
    EXPECT_EQ(p.integerDigits(), 5);
    EXPECT_EQ(p.decimals(), 2);
    // A function block with no space after it leaves an empty template, and a picture without '@'
    // has no functions.
    EXPECT_TRUE(Picture(QStringLiteral("@K")).templ().isEmpty());
    EXPECT_EQ(Picture(QStringLiteral("999")).functions(), QString());
}

TEST(Picture, ReadsTypedNumbersBack)
{
    // The reader undoes the display. Under E a point is skipped as a thousands separator and the
    // comma is the decimal. Literals such as '%' are dropped, an all-blank field reads as zero,
    // and a stray letter makes the read fail.
    double n = 0;
    const Picture e(QStringLiteral("@E ##,###,###.##"));
    ASSERT_TRUE(parsePictureNumber(QStringLiteral("     1.234,50"), e, &n));
    EXPECT_DOUBLE_EQ(n, 1234.5);
    ASSERT_TRUE(parsePictureNumber(QStringLiteral("   -1.234,50"), e, &n));
    EXPECT_DOUBLE_EQ(n, -1234.5);
    ASSERT_TRUE(parsePictureNumber(QStringLiteral(" 45%"), Picture(QStringLiteral("999%")), &n));
    EXPECT_DOUBLE_EQ(n, 45);
    ASSERT_TRUE(parsePictureNumber(QStringLiteral("   "), e, &n));
    EXPECT_DOUBLE_EQ(n, 0);
    EXPECT_FALSE(parsePictureNumber(QStringLiteral("12a"), e, &n));
}

// --- edit masks -------------------------------------------------------------

TEST(PictureMask, SubaccountCodeTakesOnlyDigitsAndClearsOnTheFirstKey)
{
    // Ten '#' positions give a ten-character buffer padded with blanks. After setValue,
    // clearPending is set, so the first accepted key wipes the buffer before it is placed.
    PictureMask m(QStringLiteral("@K ##########"), Value::Type::Text);
    m.setValue(QStringLiteral("4300001"));
    EXPECT_EQ(m.text(), QStringLiteral("4300001   "));
    EXPECT_TRUE(m.clearPending());
    // A letter is refused and does not wipe the value.
    EXPECT_FALSE(m.typeChar(u'A'));
    EXPECT_EQ(m.text(), QStringLiteral("4300001   "));
    // The accepted '5' clears the old code and lands in the first position, leaving the other nine
    // blank.
    EXPECT_TRUE(m.typeChar(u'5'));
    EXPECT_EQ(m.text(), QStringLiteral("5         "));
    // A '#' position refuses each of these; the point, signs and blank it does take are tested
    // next.
    for (QChar c : QStringLiteral("x!?,*ñ"))
        EXPECT_FALSE(m.typeChar(c)) << QString(c).toStdString();
    // Ten characters are offered, but only the nine places after the '5' remain. The count
    // returned is therefore 9, and the final '1' is dropped.
    EXPECT_EQ(m.typeText(QStringLiteral("7000000001")), 9);  // ten positions
    EXPECT_EQ(m.text(), QStringLiteral("5700000000"));
    // value() is the buffer as text, and isChanged reports that typing altered what setValue
    // loaded.
    EXPECT_EQ(m.value(), Value(QStringLiteral("5700000000")));
    EXPECT_TRUE(m.isChanged());
}

TEST(PictureMask, HashPositionsAlsoTakeTheAccountShorthand)
{
    // "43.1" is typed and later expanded by the code check; blanks and signs
    // are taken too, as ten positions of "#" take.
    PictureMask m(QStringLiteral("@K ##########"), Value::Type::Text);
    m.setValue(QString());
    // typeText returns how many characters it accepted, here all four. value() drops the buffer's
    // trailing blanks, giving "43.1".
    EXPECT_EQ(m.typeText(QStringLiteral("43.1")), 4);
    EXPECT_EQ(m.value(), Value(QStringLiteral("43.1")));
    EXPECT_TRUE(m.typeChar(u'+'));
    EXPECT_TRUE(m.typeChar(u'-'));
    EXPECT_TRUE(m.typeChar(u' '));
}

// Each row starts empty and types its characters one by one. A refused character takes no
// position, so "1a2" and "1.2" in "999" both leave "12 ". A literal is stepped over, so "0930"
// fills "99:99" as "09:30".
TEST(PictureMask, TemplateCharactersAcceptTheirCharacters)
{
    struct Case {
        const char* picture;
        const char* typed;
        const char* buffer;
    };
    const Case cases[] = {
        {"999", "1a2", "12 "},
        {"999", "1.2", "12 "},
        {"XXX", "a-1", "a-1"},
        {"!!!", "añ1", "AÑ1"},
        {"@! XXX", "abc", "ABC"},
        {"99:99", "0930", "09:30"},
    };
    for (const auto& c : cases) {
        PictureMask m(QString::fromUtf8(c.picture), Value::Type::Text);
        m.setValue(QString());
        m.typeText(QString::fromUtf8(c.typed));
        EXPECT_EQ(m.text(), QString::fromUtf8(c.buffer)) << c.picture << " typed " << c.typed;
    }
}

TEST(PictureMask, LiteralsAreSkippedAndKeptInTheValue)
{
    // The cursor counts buffer characters. From 1, right() lands on the dash at 2 and moves on to
    // 3; from 3, left() passes the dash back to 1.
    PictureMask m(QStringLiteral("99-99"), Value::Type::Text);
    m.setValue(QStringLiteral("12-34"));
    EXPECT_EQ(m.text(), QStringLiteral("12-34"));
    m.home();
    m.right();
    m.right();
    EXPECT_EQ(m.cursor(), 3);  // the dash is skipped
    m.left();
    EXPECT_EQ(m.cursor(), 1);
    // The value keeps the literal ':' instead of stripping it.
    PictureMask time(QStringLiteral("99:99"), Value::Type::Text);
    time.setValue(QStringLiteral("09:00"));
    EXPECT_EQ(time.value(), Value(QStringLiteral("09:00")));
}

TEST(PictureMask, OverwriteInsertBackspaceAndDelete)
{
    PictureMask m(QStringLiteral("XXXX"), Value::Type::Text);
    // Without @K, typing overwrites the character at the cursor; after setValue the cursor is at
    // the start, so 'z' replaces 'a'.
    m.setValue(QStringLiteral("abcd"));
    EXPECT_FALSE(m.clearPending());  // no "@K": typing edits the value
    EXPECT_TRUE(m.typeChar(u'z'));
    EXPECT_EQ(m.text(), QStringLiteral("zbcd"));
    m.setValue(QStringLiteral("ab"));
    // In insert mode 'z' goes before "ab" and pushes it right within the fixed four-character
    // width.
    m.setInsertMode(true);
    EXPECT_TRUE(m.typeChar(u'z'));
    EXPECT_EQ(m.text(), QStringLiteral("zab "));
    EXPECT_TRUE(m.typeChar(u'y'));
    EXPECT_EQ(m.text(), QStringLiteral("zyab"));
    EXPECT_FALSE(m.typeChar(u'x'));  // nothing is pushed out of a full field
    // end() places the cursor after the last position, 4 in this four-wide field. backspace
    // removes the character before the cursor and deleteChar the one under it; each shifts the
    // rest left and pads the end with a blank.
    m.end();
    EXPECT_EQ(m.cursor(), 4);
    m.backspace();
    EXPECT_EQ(m.text(), QStringLiteral("zya "));
    m.home();
    m.deleteChar();
    EXPECT_EQ(m.text(), QStringLiteral("ya  "));
    EXPECT_EQ(m.value(), Value(QStringLiteral("ya")));
}

TEST(PictureMask, BackspaceAsFirstKeyEditsInsteadOfClearing)
{
    // With @K, setValue sets the clearing, but end() cancels it, so backspace trims the last
    // character instead of wiping the field. focusIn sets the clearing again for the next visit.
    PictureMask m(QStringLiteral("@K XXXX"), Value::Type::Text);
    m.setValue(QStringLiteral("abcd"));
    m.end();  // caret movement disarms the clearing
    EXPECT_FALSE(m.clearPending());
    m.backspace();
    EXPECT_EQ(m.text(), QStringLiteral("abc "));
    m.focusIn();
    EXPECT_TRUE(m.clearPending());
}

TEST(PictureMask, FreeTextWithALengthLimit)
{
    // The third argument limits free text (no template) to three characters. setValue cuts "hola"
    // to "hol", and @K clears that on the first key, so only three of the four typed characters
    // fit.
    PictureMask m(QStringLiteral("@K"), Value::Type::Text, 3);
    m.setValue(QStringLiteral("hola"));
    EXPECT_EQ(m.text(), QStringLiteral("hol"));
    EXPECT_EQ(m.typeText(QStringLiteral("abcd")), 3);
    EXPECT_EQ(m.text(), QStringLiteral("abc"));
    PictureMask upper(QStringLiteral("@!"), Value::Type::Text);
    upper.setValue(QString());
    upper.typeText(QStringLiteral("peña y más"));
    EXPECT_EQ(upper.value(), Value(QStringLiteral("PEÑA Y MÁS")));
    // maxLength reports -1 when no limit is given.
    EXPECT_EQ(upper.maxLength(), -1);
}

TEST(PictureMask, Dates)
{
    // A date mask with no picture shows day/month/year: blank digits between fixed slashes. A
    // blank date counts as valid and reads back as a null QDate. Eight digits fill day, month and
    // year while the slashes are skipped. An impossible date such as 31 February makes isValid
    // false.
    PictureMask m(QString(), Value::Type::Date);
    m.setValue(QDate());
    EXPECT_EQ(m.text(), QStringLiteral("  /  /    "));
    EXPECT_TRUE(m.isValid());
    EXPECT_EQ(m.value(), Value(QDate()));
    EXPECT_FALSE(m.typeChar(u'a'));
    EXPECT_EQ(m.typeText(QStringLiteral("07032024")), 8);
    EXPECT_EQ(m.text(), QStringLiteral("07/03/2024"));
    EXPECT_EQ(m.value(), Value(QDate(2024, 3, 7)));
    m.setValue(QDate());
    m.typeText(QStringLiteral("31022024"));
    EXPECT_FALSE(m.isValid());
    // The buffer shows a two-digit year, while value() still rebuilds a QDate in March.
    PictureMask shortYear(QStringLiteral("99/99/99"), Value::Type::Date);
    shortYear.setValue(QDate(2024, 3, 7));
    EXPECT_EQ(shortYear.text(), QStringLiteral("07/03/24"));
    EXPECT_EQ(shortYear.value().toDate().month(), 3);
}

TEST(PictureMask, TemplatesBeginningWithAnEqualsOrAtSignAreTakenLiterally)
{
    struct Case {
        const char* picture;
        Value::Type type;
        Value value;
        const char* shown;
        const char* afterBackspace;
    };
    // A '=' or '@' that begins the template is a literal, not a named picture or a second function
    // block. For text the literal takes over a position of the value: "abcd" under "=XX-XX" loses
    // 'a' to '=' and 'd' to '-', and the last two places stay blank. Backspace after end() removes
    // the last typed character and leaves the literals in place.
    const Case cases[] = {
        {"@K =99/99/9999", Value::Type::Date, Value(QDate(2024, 1, 5)), "=05/01/2024", "=05/01/202 "},
        {"@K @99/99/9999", Value::Type::Date, Value(QDate(2024, 1, 5)), "@05/01/2024", "@05/01/202 "},
        // A text's literals take the place of its characters, as everywhere.
        {"@! =XX-XX", Value::Type::Text, Value(QStringLiteral("abcd")), "=BC-  ", "=B -  "},
        {"@! @XX-XX", Value::Type::Text, Value(QStringLiteral("abcd")), "@BC-  ", "@B -  "},
    };
    for (const Case& c : cases) {
        PictureMask m(QString::fromLatin1(c.picture), c.type);
        m.setValue(c.value);
        EXPECT_EQ(m.text(), QString::fromLatin1(c.shown)) << c.picture;
        m.end();
        m.backspace();
        EXPECT_EQ(m.text(), QString::fromLatin1(c.afterBackspace)) << c.picture;
    }
}

TEST(PictureMask, Logicals)
{
    // A logical mask shows T or F. 'x' is refused, while 'y' is accepted and makes the value true.
    PictureMask l(QString(), Value::Type::Logical);
    l.setValue(true);
    EXPECT_EQ(l.text(), QStringLiteral("T"));
    l.setValue(false);
    EXPECT_FALSE(l.typeChar(u'x'));
    EXPECT_TRUE(l.typeChar(u'y'));
    EXPECT_EQ(l.value(), Value(true));
}

TEST(PictureMask, AmountsAreTypedLikeOnACalculator)
{
    // Digits enter the integer part from the right while the decimals stay ",00". Typing "1" then
    // "234" grows the field to 1.234,00, with the cursor held at 10. The decimal key moves into
    // the decimals, each decimal digit advances the cursor, and a third decimal is refused. '-'
    // negates the whole amount wherever the cursor is. Four backspaces bring -1234,56 back to
    // -123,00 and keep the sign.
    PictureMask m(QStringLiteral("@EZ ##,###,###.##"), Value::Type::Number);
    m.setValue(0.0);
    EXPECT_EQ(m.text(), blanks(13));
    EXPECT_TRUE(m.typeChar(u'1'));
    EXPECT_EQ(m.text(), QStringLiteral("         1,00"));
    m.typeText(QStringLiteral("234"));
    EXPECT_EQ(m.text(), QStringLiteral("     1.234,00"));
    EXPECT_EQ(m.cursor(), 10);  // before the decimal comma
    EXPECT_TRUE(m.typeChar(u','));
    EXPECT_TRUE(m.typeChar(u'5'));
    EXPECT_EQ(m.text(), QStringLiteral("     1.234,50"));
    EXPECT_EQ(m.cursor(), 12);
    EXPECT_TRUE(m.typeChar(u'6'));
    EXPECT_FALSE(m.typeChar(u'7'));  // two decimals only
    EXPECT_FALSE(m.typeChar(u'a'));
    EXPECT_EQ(m.value(), Value(1234.56));
    EXPECT_TRUE(m.typeChar(u'-'));
    EXPECT_EQ(m.text(), QStringLiteral("    -1.234,56"));
    EXPECT_EQ(m.value(), Value(-1234.56));
    m.backspace();
    m.backspace();
    m.backspace();
    m.backspace();
    EXPECT_EQ(m.text(), QStringLiteral("      -123,00"));
    // Here displayText matches the editing buffer.
    EXPECT_EQ(m.displayText(), QStringLiteral("      -123,00"));
}

// A thousands point has exactly three digits after it: a second point (or
// the decimal comma) after a shorter group is refused, as is a fourth digit
// after a thousands point; the keypad's single point stays the decimal key.
TEST(PictureMask, AThousandsPointTakesExactlyThreeDigits)
{
    struct Case {
        const char* picture;
        const char* typed;
        double value;
        int refused;
    };
    // Traces: in "1.2.3" the second point comes after a one-digit group, so it is refused and the
    // first point acts as the decimal, giving 1.23. In "12.3,4" the comma is refused, giving
    // 12.34. In "1.2345" the '5' would be a fourth digit after a thousands point, so it is
    // refused, leaving 1234. "1.234.567,8" groups correctly and refuses nothing.
    const Case cases[] = {
        {"@EZ ##,###,###.##", "1.2.3", 1.23, 1},
        {"@EZ 99.99", "1.2.3", 1.23, 1},
        {"@EZ ##,###,###.##", "12.3,4", 12.34, 1},
        {"@EZ ##,###,###.##", "1.2345", 1234, 1},
        {"@EZ ##,###,###.##", "1.234.567,8", 1234567.8, 0},
        {"@EZ ##,###,###.##", "1.234,5", 1234.5, 0},
        {"@EZ ##,###,###.##", "1.23", 1.23, 0},
    };
    for (const Case& c : cases) {
        PictureMask m(QString::fromLatin1(c.picture), Value::Type::Number);
        m.setValue(0.0);
        int refused = 0;
        for (const char* k = c.typed; *k; ++k)
            refused += m.typeChar(QChar::fromLatin1(*k)) ? 0 : 1;
        EXPECT_EQ(m.value(), Value(c.value)) << c.picture << " typed " << c.typed;
        EXPECT_EQ(refused, c.refused) << c.picture << " typed " << c.typed;
    }
}

TEST(PictureMask, TheFirstKeyReplacesALoadedAmount)
{
    // An amount mask sets clearPending on setValue even without K. The '7' therefore replaces
    // 1.234,50 and shows 7,00.
    PictureMask m(QStringLiteral("@E 999,999.99"), Value::Type::Number);
    m.setValue(1234.5);
    EXPECT_EQ(m.text(), QStringLiteral("  1.234,50"));
    EXPECT_TRUE(m.clearPending());
    EXPECT_TRUE(m.typeChar(u'7'));
    EXPECT_EQ(m.text(), QStringLiteral("      7,00"));
    EXPECT_EQ(m.value(), Value(7.0));
    // A point is the decimal key too with E, as on the numeric keypad.
    m.setValue(0.0);
    m.typeText(QStringLiteral("3.25"));
    EXPECT_EQ(m.value(), Value(3.25));
    // Backspace first edits the loaded value.
    m.setValue(12.5);
    // A backspace as the first key edits the loaded 12.5 into 12 instead of clearing it.
    m.backspace();
    EXPECT_EQ(m.value(), Value(12.0));
    // Zero without Z shows as zero.
    m.setValue(0.0);
    EXPECT_EQ(m.text(), QStringLiteral("      0,00"));
}

TEST(PictureMask, AmountCapacityFollowsTheTemplate)
{
    // A template without decimals limits the amount to its two integer positions and refuses the
    // decimal key. The loaded 1 is cleared by the first key, so typing 1 then 2 gives 12.
    PictureMask copies(QStringLiteral("@E 99"), Value::Type::Number);
    copies.setValue(1.0);
    EXPECT_TRUE(copies.typeChar(u'1'));
    EXPECT_TRUE(copies.typeChar(u'2'));
    EXPECT_FALSE(copies.typeChar(u'3'));
    EXPECT_FALSE(copies.typeChar(u','));  // no decimals in the template
    EXPECT_EQ(copies.value(), Value(12.0));
    // With no picture the number is typed freely: '-' and '.' are kept as typed, and the buffer
    // reads back as -12.5.
    PictureMask free(QString(), Value::Type::Number);
    free.setValue(0.0);
    free.typeText(QStringLiteral("-12.5"));
    EXPECT_EQ(free.text(), QStringLiteral("-12.5"));
    EXPECT_EQ(free.value(), Value(-12.5));
    EXPECT_FALSE(free.typeChar(u','));  // a comma is the decimal key only with E
}

TEST(Picture, ScrollWidthShowsTheFirstCharacters)
{
    // S cuts the shown text to its width, here 19 characters; shorter text is shown whole, without
    // padding.
    EXPECT_EQ(TRANSFORM(Value(QStringLiteral("2024-03-07 09:05:03.042")), QStringLiteral("@S19")),
              QStringLiteral("2024-03-07 09:05:03"));
    EXPECT_EQ(TRANSFORM(Value(QStringLiteral("corto")), QStringLiteral("@S19")), QStringLiteral("corto"));
    // A width of more digits than an int holds is capped, not overflowed.
    EXPECT_EQ(Picture(QStringLiteral("@S123456789012345")).scrollWidth(), 9999);
    EXPECT_EQ(TRANSFORM(Value(QStringLiteral("corto")), QStringLiteral("@S99999999999")), QStringLiteral("corto"));
}
