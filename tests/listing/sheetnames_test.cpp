/*
 * Checks the spreadsheet naming helpers. CCOL2LETRA maps a 1-based column number to letters.
 * sheetName cleans a title into a sheet name of at most 31 characters that is unique against the
 * names already taken. numberedSheetTitle appends a number within that limit. columnNumberFormat
 * picks a cell format from a column's type, picture and decimals.
 */
#include "listing/sheetnames.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

TEST(SheetNames, ColumnLetters)
{
    const struct {
        int column;
        const char* letters;
    } cases[] = {{1, "A"}, {2, "B"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& c : cases)
        EXPECT_EQ(CCOL2LETRA(c.column), QString::fromLatin1(c.letters)) << c.column;
}

TEST(SheetNames, ForbiddenCharactersAreCleaned)
{
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"Balance 01/2024: final", "Balance 01-2024 final"},
        {"  [Diario] *?\\x  ", "Diario -x"},
        {"'Cuentas'", "Cuentas"},
        {"", "Hoja"},
        {":::", "Hoja"},
        {"Listado de subcuentas con saldo deudor y acreedor", "Listado de subcuentas con saldo"},
    };
    // A slash becomes a hyphen, other forbidden characters are removed or replaced, and quotes and
    // outer blanks are stripped. A title left empty becomes "Hoja". Long titles are cut at 31
    // characters, which here ends just before a blank.
    for (const auto& c : cases)
        EXPECT_EQ(sheetName(QString::fromUtf8(c.title), {}), QString::fromUtf8(c.name)) << c.title;
}

TEST(SheetNames, NamesAreUniqueWithoutRegardToCase)
{
    const QStringList taken{QStringLiteral("Diario"), QStringLiteral("diario (2)")};
    // Taken names are compared without case, so "Diario" and "diario (2)" both block DIARIO, and
    // it gets (3).
    EXPECT_EQ(sheetName(QStringLiteral("DIARIO"), taken), QStringLiteral("DIARIO (3)"));
    const QString longTitle(40, u'x');
    const QString first = sheetName(longTitle, {});
    const QString second = sheetName(longTitle, {first});
    EXPECT_EQ(first.size(), 31);
    // The suffix " (2)" needs four characters, so the 40-character title keeps 27 to stay within
    // 31.
    EXPECT_EQ(second, QString(27, u'x') + QStringLiteral(" (2)"));
}

TEST(SheetNames, NumberedTitleFitsThirtyOneCharacters)
{
    EXPECT_EQ(numberedSheetTitle(QStringLiteral("Mayor"), 2), QStringLiteral("Mayor(2)"));
    // "(12)" also takes four characters, leaving 27 of the title.
    EXPECT_EQ(numberedSheetTitle(QString(40, u'y'), 12), QString(27, u'y') + QStringLiteral("(12)"));
}

TEST(SheetNames, ColumnFormats)
{
    const struct {
        const char* type;
        const char* picture;
        int decimals;
        const char* format;
    } cases[] = {
        {"N", "@E 999,999.99", 2, "#,##0.00;-#,##0.00"},
        {"N", "@EZ 999,999", 0, "#,##0;-#,##0;#"},
        {"%", "@E 99.99", 2, "#,##0.00%;-#,##0.00%"},
        {"%", "@EZ 99", 0, "#,##0%;-#,##0%;#"},
        {"D", "", 0, "dd-mm-yyyy"},
        {"C", "", 0, "@"},
        {"M", "", 0, "@"},
        {"L", "", 0, "@"},
    };
    for (const auto& c : cases) {
        ListingColumn column = ListingColumn::declare(QStringLiteral("t"), QString::fromLatin1(c.type), 10,
                                                      c.decimals, QString::fromLatin1(c.picture), {});
        // Number and percent pictures map to a thousands format with the column's decimals and an
        // explicit negative part. A Z after @ adds a third, empty part for zero. D maps to a
        // day-month-year format, and every other type maps to text "@".
        EXPECT_EQ(columnNumberFormat(column), QString::fromLatin1(c.format)) << c.type << " " << c.picture;
    }
}

}  // namespace
}  // namespace lodrix
