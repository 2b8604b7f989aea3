/*
 * Checks ListingColumn::declare, which resolves a column's declared type, width, decimals, picture
 * and alignment letter into its final width, decimals, alignment and picture. Each row of a case
 * table goes through declare, and the four resolved fields are compared.
 */
#include "listing/listingcolumn.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

TEST(ListingColumn, PictureGivesWidthDecimalsAndAlignment)
{
    // An empty width comes from the picture: "999,999,999.99" is 14 characters, with 2 decimals. A
    // text given as width becomes the picture. "XXXXXX" also gives width 6, but "@!XXXXX" leaves
    // the width at 0. L, C and R set the alignment. An unknown letter falls back to left. N
    // defaults to right, while % and D default to left.
    const struct {
        const char* type;
        Value width;
        Value decimals;
        const char* picture;
        const char* align;
        int expectWidth;
        int expectDecimals;
        ColumnAlign expectAlign;
        const char* expectPicture;
    } cases[] = {
        {"N", {}, {}, "@E 999,999,999.99", "", 14, 2, ColumnAlign::Right, "@E 999,999,999.99"},
        {"N", 10, {}, "@EZ 9,999", "", 10, 0, ColumnAlign::Right, "@EZ 9,999"},
        {"N", {}, 3, "99.9", "L", 4, 3, ColumnAlign::Left, "99.9"},
        {"C", Value("@!XXXXX"), {}, "", "", 0, 0, ColumnAlign::Left, "@!XXXXX"},
        {"C", Value("XXXXXX"), {}, "", "C", 6, 0, ColumnAlign::Centre, "XXXXXX"},
        {"C", 30, {}, "", "R", 30, 0, ColumnAlign::Right, ""},
        {"D", 10, {}, "", "x", 10, 0, ColumnAlign::Left, ""},
        {"%", 6, 2, "@E 999.99", "", 6, 2, ColumnAlign::Left, "@E 999.99"},
    };
    for (const auto& c : cases) {
        const ListingColumn column = ListingColumn::declare(QStringLiteral("Título"), QString::fromLatin1(c.type),
                                                            c.width, c.decimals, QString::fromLatin1(c.picture),
                                                            QString::fromLatin1(c.align));
        EXPECT_EQ(column.width, c.expectWidth) << c.picture;
        EXPECT_EQ(column.decimals, c.expectDecimals) << c.picture;
        EXPECT_EQ(column.align, c.expectAlign) << c.picture;
        EXPECT_EQ(column.picture, QString::fromLatin1(c.expectPicture));
    }
}

TEST(ListingColumn, TypeIsUpperCaseAndTextByDefault)
{
    // A lower-case type is upper-cased, and an empty type becomes C.
    EXPECT_EQ(ListingColumn::declare(QStringLiteral("a"), QStringLiteral("m"), 5, {}, {}, {}).type, u'M');
    EXPECT_EQ(ListingColumn::declare(QStringLiteral("a"), QString(), 5, {}, {}, {}).type, u'C');
}

}  // namespace
}  // namespace lodrix
