/*
 * Table-driven and direct checks of the shared helper functions: CEROS and CPADL padding, CENTRA,
 * month arithmetic, month and weekday names, first-non-nil and first-non-empty argument picking,
 * SWAP, DOSTOANSI byte translation, function name lookup and the MEDIRTIEMPO timer. Most tests
 * list their rows in a local struct array and loop over it. Each loop streams the input into the
 * failure message, so a failing row names itself. FUNCEXISTS keeps a process-wide registry and
 * MEDIRTIEMPO keeps a clock between calls, so the order of statements in those two tests matters.
 */
#include "core/utilfuncs.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(Ceros, Cases)
{
    // One row: the input value, the field width, the fill string and the exact text expected back.
    struct Case {
        Value value;
        int width;
        const char* fill;
        const char* expected;
    };
    // The rows pin down the edge rules. Text longer than the width keeps its rightmost characters,
    // while a number too wide gives asterisks. A minus sign stays where it is, after the fill.
    // Blanks around text are dropped before padding. 7.5 rounds to 8 and -0.4 to 0. An empty fill
    // falls back to "0". A null Value pads like empty text. Width 0 gives an empty string.
    const Case cases[] = {
        {7, 6, "0", "000007"},
        {"123", 6, "0", "000123"},
        {"12345", 3, "0", "345"},
        {1234, 3, "0", "***"},
        {-5, 3, "0", "0-5"},
        {"", 4, "0", "0000"},
        {" 12 ", 4, "0", "0012"},
        {7.5, 3, "0", "008"},
        {-0.4, 2, "0", "00"},
        {12, 4, "*", "**12"},
        {12, 4, "", "0012"},
        {Value(), 3, "0", "000"},
        {12, 0, "0", ""},
    };
    // toDisplayText puts the row's input into the failure message.
    for (const auto& c : cases)
        EXPECT_EQ(CEROS(c.value, c.width, QString::fromUtf8(c.fill)), QString::fromUtf8(c.expected))
            << c.value.toDisplayText().toStdString() << " width " << c.width;
}

TEST(Cpadl, OrdinaryTextFormAndBlankFill)
{
    // CPADL pads on the left with blanks by default: 12.5 is four characters, so two blanks make
    // six.
    EXPECT_EQ(CPADL(12.5, 6), QStringLiteral("  12.5"));
    EXPECT_EQ(CPADL(123456, 3), QStringLiteral("456"));  // no asterisks
    EXPECT_EQ(CPADL(QStringLiteral("ab"), 4, QStringLiteral("-")), QStringLiteral("--ab"));
    // CENTRA pads only on the left, by half the spare room with integer division: (10 - 3) / 2
    // gives 3 blanks and (8 - 3) / 2 gives 2 fill characters. Nothing is added on the right.
    EXPECT_EQ(CENTRA(QStringLiteral("abc"), 10), QStringLiteral("   abc"));
    EXPECT_EQ(CENTRA(QStringLiteral("abc"), 8, QStringLiteral("*")), QStringLiteral("**abc"));
    // Text wider than the width comes back whole, unlike CPADL, which cuts it.
    EXPECT_EQ(CENTRA(QStringLiteral("abcdef"), 4), QStringLiteral("abcdef"));
    // With no width given, one character comes back 40 long; with left-only padding that means 39
    // blanks in front.
    EXPECT_EQ(CENTRA(QStringLiteral("x")).size(), 40);
}

TEST(AddMeses, Cases)
{
    struct Case {
        // One row: the start date, the months to add, the keepDay flag and the date expected.
        QDate date;
        int months;
        bool keepDay;
        QDate expected;
    };
    // When the target month is shorter, the day clamps to its last day. With keepDay false, a
    // start on the last day of its month also lands on the last day of the target: the 28th of a
    // 28-day February plus one gives the 31st. With keepDay true the day number is kept. Negative
    // counts cross year boundaries, -12000 goes back exactly 1000 years, and a null date stays
    // null.
    const Case cases[] = {
        {QDate(2023, 1, 31), 1, false, QDate(2023, 2, 28)},
        {QDate(2023, 2, 28), 1, false, QDate(2023, 3, 31)},
        {QDate(2023, 2, 28), 1, true, QDate(2023, 3, 28)},
        {QDate(2024, 3, 15), -3, false, QDate(2023, 12, 15)},
        {QDate(2024, 3, 15), -15, false, QDate(2022, 12, 15)},
        {QDate(2023, 3, 31), 1, false, QDate(2023, 4, 30)},
        {QDate(2024, 1, 31), 1, true, QDate(2024, 2, 29)},
        {QDate(2023, 12, 15), 1, false, QDate(2024, 1, 15)},
        {QDate(2023, 12, 15), 13, false, QDate(2025, 1, 15)},
        {QDate(2024, 1, 15), -1, false, QDate(2023, 12, 15)},
        {QDate(2024, 1, 15), -12, false, QDate(2023, 1, 15)},
        {QDate(2024, 1, 15), -13, false, QDate(2022, 12, 15)},
        {QDate(2024, 4, 30), -2, false, QDate(2024, 2, 29)},
        {QDate(2024, 5, 10), 0, false, QDate(2024, 5, 10)},
        {QDate(2024, 5, 10), -12000, false, QDate(1024, 5, 10)},
        {QDate(), 3, false, QDate()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ADDMESES(c.date, c.months, c.keepDay), c.expected)
            << c.date.toString(Qt::ISODate).toStdString() << " " << c.months;
    // With only a date given, the call adds one month.
    EXPECT_EQ(ADDMESES(QDate(2023, 1, 15)), QDate(2023, 2, 15));
}

TEST(DateNames, LastDayMonthAndWeekday)
{
    // Given a date, LASTDAY returns the last day of that month, leap years included. Given a month
    // number, it returns a day count, and February gives 28 because no year is known.
    EXPECT_EQ(LASTDAY(QDate(2024, 2, 10)), QDate(2024, 2, 29));
    EXPECT_EQ(LASTDAY(QDate(2023, 2, 20)), QDate(2023, 2, 28));
    EXPECT_EQ(LASTDAY(QDate(2023, 12, 31)), QDate(2023, 12, 31));
    EXPECT_EQ(LASTDAY(QDate(2023, 1, 14)), QDate(2023, 1, 31));
    EXPECT_EQ(LASTDAY(QDate()), QDate());
    EXPECT_EQ(LASTDAY(2), 28);
    EXPECT_EQ(LASTDAY(4), 30);
    EXPECT_EQ(LASTDAY(12), 31);
    // Month and weekday names are padded with blanks to the longest name ("Septiembre" is 10,
    // "Miércoles" is 9). Numbers outside 1..12 or 1..7 give a null string.
    EXPECT_EQ(CMES(1), QStringLiteral("Enero     "));
    EXPECT_EQ(CMES(9), QStringLiteral("Septiembre"));
    EXPECT_EQ(CMES(QDate(2024, 3, 7)), QStringLiteral("Marzo     "));
    EXPECT_EQ(CMES(Value(12)), QStringLiteral("Diciembre "));
    EXPECT_EQ(CMES(0), QString());
    EXPECT_EQ(CMES(13), QString());
    // Weekday numbers start at 1 for Sunday, so 4 is Wednesday and 7 is Saturday.
    EXPECT_EQ(DIASEMANA(1), QStringLiteral("Domingo  "));
    EXPECT_EQ(DIASEMANA(4), QStringLiteral("Miércoles"));
    EXPECT_EQ(DIASEMANA(7), QStringLiteral("Sábado   "));
    EXPECT_EQ(DIASEMANA(QDate(2024, 3, 7)), QStringLiteral("Jueves   "));
    EXPECT_EQ(DIASEMANA(QDate(2024, 3, 10)), QStringLiteral("Domingo  "));
    EXPECT_EQ(DIASEMANA(Value(QDate(2024, 3, 9))), QStringLiteral("Sábado   "));
    EXPECT_EQ(DIASEMANA(0), QString());
    EXPECT_EQ(DIASEMANA(8), QString());
}

TEST(Arguments, IfNilIfEmptyAndSwap)
{
    // IFNIL returns the first argument that is not a null Value, so an empty string counts as set.
    // When all arguments are null, or none are given, it returns a null Value.
    EXPECT_EQ(IFNIL(), Value());
    EXPECT_EQ(IFNIL(Value(), Value(), 3), Value(3));
    EXPECT_EQ(IFNIL(Value(), QStringLiteral("")), Value(QStringLiteral("")));
    EXPECT_EQ(IFNIL(Value(), Value()), Value());
    // IFEMPTY treats blank text, 0, a null date, false and a null Value as empty. When every
    // argument is empty it returns the last one, not a null Value, as the null-date row shows.
    EXPECT_EQ(IFEMPTY(QStringLiteral(""), 0), Value(0));  // all empty: the last
    EXPECT_EQ(IFEMPTY(QStringLiteral("  "), 0, QDate(), false, Value(), QStringLiteral("x")), Value(QStringLiteral("x")));
    EXPECT_EQ(IFEMPTY(QStringLiteral("  "), QDate()), Value(QDate()));
    EXPECT_EQ(IFEMPTY(5, 6), Value(5));
    EXPECT_EQ(IFEMPTY(), Value());
    // SWAP works on plain ints and also on Values holding different kinds.
    int a = 1, b = 2;
    SWAP(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    Value x = QStringLiteral("x"), y = 3;
    SWAP(x, y);
    EXPECT_EQ(x, Value(3));
}

TEST(DosToAnsi, SpanishLettersAndTheWholeTable)
{
    // The explicit length keeps every byte of the literal. Converting in place changes the high
    // bytes and leaves the ASCII letters as they were.
    QByteArray bytes("\xA4\xA5\xA0\x82" "abc", 7);
    DOSTOANSI(bytes);
    EXPECT_EQ(bytes, QByteArray("\xF1\xD1\xE1\xE9" "abc"));
    // Every row of the table, first and last column.
    const struct {
        unsigned char dos, ansi;
    } table[] = {{0x80, 0xC7}, {0x8F, 0xC5}, {0x90, 0xC9}, {0x9F, 0x7F}, {0xA0, 0xE1}, {0xAF, 0xBB},
                 {0xB0, 0x7F}, {0xBF, 0x85}, {0xC0, 0x89}, {0xCF, 0x8A}, {0xD0, 0x96}, {0xDF, 0x9C},
                 {0xE0, 0xD3}, {0xEF, 0x7F}, {0xF0, 0x7F}, {0xFF, 0xFF}, {0x41, 0x41}, {0x7F, 0x7F}};
    // dosToAnsiByte is the per-byte mapping that DOSTOANSI applies. The two low entries check that
    // bytes below the high half come back unchanged.
    for (const auto& t : table)
        EXPECT_EQ(dosToAnsiByte(t.dos), t.ansi) << int(t.dos);
    // A text decoded byte for byte converts the same way; it ends at a zero.
    QString text = QString::fromLatin1("\xA4" "a\0b", 4);
    DOSTOANSI(text);
    EXPECT_EQ(text, QStringLiteral("ña"));
    // The zero byte cuts the array there, so what follows is dropped rather than converted.
    QByteArray withZero("a\0\xA4", 3);
    DOSTOANSI(withZero);
    EXPECT_EQ(withZero, QByteArray("a"));
    // A Value holding a number is left as it is; a Value holding text is converted like a QString.
    Value number = 12;
    DOSTOANSI(number);
    EXPECT_EQ(number, Value(12));
    Value v = QString::fromLatin1("\xA5");
    DOSTOANSI(v);
    EXPECT_EQ(v, Value(QStringLiteral("Ñ")));
}

TEST(FuncExists, NamesInUpperCaseUpToABlank)
{
    // The lookup ignores case and uses only the name up to the first blank or tab, so anything
    // after it is ignored.
    EXPECT_TRUE(FUNCEXISTS(QStringLiteral("ceros")));
    EXPECT_TRUE(FUNCEXISTS(QStringLiteral("MEMOLINE (x)")));
    EXPECT_TRUE(FUNCEXISTS(QStringLiteral("Sha1\tabc")));
    // The registry lives for the whole process. Once a name is registered it is found in any case,
    // so this negative check must come before the registration.
    EXPECT_FALSE(FUNCEXISTS(QStringLiteral("QVImpresoPrueba")));
    registerFunctionName(QStringLiteral("QVImpresoPrueba"));
    EXPECT_TRUE(FUNCEXISTS(QStringLiteral("QVIMPRESOPRUEBA")));
    EXPECT_FALSE(FUNCEXISTS(QString()));
    // Registered and looked-up names are compared on their first 63 characters, so the different
    // tails "XYZ" and "QQ" still match.
    const QString longName = QString(63, u'A');
    registerFunctionName(longName + QStringLiteral("XYZ"));
    EXPECT_TRUE(FUNCEXISTS(longName + QStringLiteral("QQ")));  // only 63 characters count
}

TEST(MedirTiempo, WritesOnlyWithAMarkAndNeverForTrue)
{
    // The first call with true sets the starting point. A call with a label returns a non-negative
    // elapsed value, a further call with true returns -1, and a call with no argument again
    // returns an elapsed value.
    MEDIRTIEMPO(true);
    EXPECT_GE(MEDIRTIEMPO("etiqueta"), 0.0);
    EXPECT_EQ(MEDIRTIEMPO(true), -1.0);
    EXPECT_GE(MEDIRTIEMPO(), 0.0);
}
