/*
 * Checks the widget-free helpers behind the grid's cell editors by feeding fixed inputs and
 * comparing exact results. The helpers cover time entry against a picture, incremental and
 * first-letter search in a list, placing a drop-down inside a work area, choosing the first
 * scrolled column that shows an editor, and choosing the value type an editor works in.
 */
#include "grid/celleditlogic.h"
#include "grid/gridlayout.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(TimeEntry, SplitsAtThePointOrColonAndPadsTheParts)
{
    struct Case {
        const char* text;
        const char* picture;
        const char* expected;
        int caret;
    };
    // The point works like the colon: "12.5" gives "12:05" because each part is padded on its
    // left. An empty part becomes zeros. The wider picture "999:99" pads the hour with blanks
    // instead, so "8" gives "  8:00" and the caret lands after the colon at 4.
    const Case cases[] = {
        {"9 :  ", "99:99", "09:00", 3},
        {"9", "99:99", "09:00", 3},
        {"12.5", "99:99", "12:05", 3},
        {"7:30", "99:99", "07:30", 3},
        {"8", "999:99", "  8:00", 4},
        {"", "99:99", "00:00", 3},
    };
    for (const Case& c : cases) {
        // The caret starts at -1, so the check fails if timeEntryText leaves it unset.
        int caret = -1;
        EXPECT_EQ(timeEntryText(QString::fromUtf8(c.text), QString::fromUtf8(c.picture), &caret),
                  QString::fromUtf8(c.expected))
            << c.text;
        EXPECT_EQ(caret, c.caret) << c.text;
    }
}

TEST(ListSeek, NarrowsByTypedKeysAndKeepsTheSearchWhenNothingMatches)
{
    // Each seek call adds the key to an upper-case search text and returns the first matching
    // entry, counted from 1. A key with no match returns 0 and keeps the text.
    ListSeek seek({QStringLiteral("Cuenta bancaria"), QStringLiteral("Cheque"), QStringLiteral("Otro")});
    EXPECT_EQ(seek.seek(u'c'), 1);
    EXPECT_EQ(seek.seek(u'h'), 2);
    EXPECT_EQ(seek.text(), QStringLiteral("CH"));
    EXPECT_EQ(seek.seek(u'x'), 0);
    EXPECT_EQ(seek.text(), QStringLiteral("CH")) << "a failed key leaves the search text";
}

TEST(ListSeek, ATypedCharacterStepsToTheNextEntryStartingWithIt)
{
    const QStringList items{QStringLiteral("C - Cuenta bancaria"), QStringLiteral("T - Cheque"),
                            QStringLiteral("  c - Caja"), QStringLiteral("O - Otro")};
    ListSeek seek(items);
    // type looks after the current entry for the next one whose first non-blank character matches
    // the key in either case. From entry 1 it finds "  c - Caja" at 3, and from 3 it wraps to 1.
    EXPECT_EQ(seek.type(u'c', 1), 3) << "after the current entry, leading blanks ignored";
    EXPECT_EQ(seek.type(u'c', 3), 1) << "the same key again wraps to the top";
    ListSeek other(items);
    EXPECT_EQ(other.type(u'z', 1), 0);
    EXPECT_EQ(other.type(u'o', 1), 4);
}

TEST(DropDownGeometry, OpensBelowTheEditorAndAboveItNearTheBottom)
{
    const QRect workArea(0, 0, 800, 600);
    // With offset (-1, 1) the popup's left is 100 - 1 = 99 and its top is 100 + 18 + 1 = 119.
    const QRect below = dropDownGeometry(QRect(100, 100, 80, 18), QSize(85, 120), workArea, QPoint(-1, 1), 4);
    EXPECT_EQ(below, QRect(99, 119, 85, 120));
    // At y 560 a 120-high popup below would pass 600, so the popup goes above, and its bottom
    // keeps the gap of 4 from the editor.
    const QRect above = dropDownGeometry(QRect(100, 560, 80, 18), QSize(85, 120), workArea, QPoint(-1, 1), 4);
    EXPECT_EQ(above.bottom(), 560 - 4);
    EXPECT_LT(above.top(), 560);
    // Starting at 759, the popup would end at 843, so it is shifted left until its right edge is
    // 799.
    const QRect moved = dropDownGeometry(QRect(760, 100, 80, 18), QSize(85, 120), workArea, QPoint(-1, 1), 4);
    EXPECT_EQ(moved.right(), 799) << "kept inside the work area";
}

TEST(FirstColShowing, ScrollsAnEditorsColumnIntoView)
{
    // Three columns of 100 pixels in a 250-pixel client, no margin.
    const QList<int> widths{100, 100, 100};
    // From first column 1, column 3 ends at 300, past 250. Starting at column 2, columns 2 and 3
    // take 200, which fits.
    EXPECT_EQ(firstColShowing(widths, 0, 1, 3, 250, 0), 2) << "column 3 reaches beyond the client";
    EXPECT_EQ(firstColShowing(widths, 0, 2, 1, 250, 0), 1) << "column 1 was scrolled out";
    EXPECT_EQ(firstColShowing(widths, 0, 1, 2, 250, 0), 1) << "column 2 is shown already";
    EXPECT_EQ(firstColShowing(widths, 1, 1, 1, 150, 0), 1) << "a fixed column never scrolls";
    EXPECT_EQ(firstColShowing({100, 400}, 0, 1, 2, 250, 0), 2) << "a column wider than the client starts it";
}

TEST(EditType, FollowsTheValueOrTheKindOfPicture)
{
    struct Case {
        Value value;
        const char* picture;
        int mode;
        Value::Type expected;
    };
    // With mode 0 and no value, the picture decides the type. A value that is present decides
    // instead, so "4300" stays Text even under a numeric picture. Modes 3 and 4 give Date and Text
    // whatever the picture is.
    const Case cases[] = {
        {Value(), "@EZ ##,###,###.##", 0, Value::Type::Number},
        {Value(), "999.99", 0, Value::Type::Number},
        {Value(), "@K ##########", 0, Value::Type::Text},
        {Value(), "", 0, Value::Type::Text},
        {Value(12.0), "", 0, Value::Type::Number},
        {Value(QStringLiteral("4300")), "@EZ ##,###.##", 0, Value::Type::Text},
        {Value(), "", 3, Value::Type::Date},
        {Value(), "99:99", 4, Value::Type::Text},
        {Value(QStringLiteral("C")), "", 2, Value::Type::Text},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editTypeOf(c.value, QString::fromUtf8(c.picture), c.mode), c.expected) << c.picture;
}
