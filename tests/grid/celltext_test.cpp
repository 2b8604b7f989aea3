/*
 * Checks that cellText formats a value through a column picture, and that a picture written as =
 * plus a name is taken from the table filled by setNamedPicture.
 */
#include "grid/celltext.h"
#include "platform/picture.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(GridCellText, ValuesShowThroughTheColumnsPicture)
{
    struct Case {
        Value value;
        const char* picture;
        const char* text;
    };
    // Zero under a Z picture turns into nine blanks, one per character of ##,###.##, while an
    // empty Value shows nothing even when a picture is given.
    const Case cases[] = {
        {Value(1234.5), "@EZ ##,###.##", " 1.234,50"},
        {Value(0), "@EZ ##,###.##", "         "},
        {Value(true), "", ".T."},
        {Value(false), "", ".F."},
        {Value(), "@EZ ##,###.##", ""},
        {Value("abc"), "!", "A"},
        {Value(QDate(2024, 3, 5)), "", "05/03/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(cellText(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.text));
    }
}

TEST(GridCellText, NamedPicturesComeFromTheTable)
{
    setNamedPicture(QStringLiteral("IMPORTE"), QStringLiteral("@E 9,999.99"));
    EXPECT_EQ(cellText(Value(1234.5), QStringLiteral("=IMPORTE")), QStringLiteral("1.234,50"));
    clearNamedPictures();
}
