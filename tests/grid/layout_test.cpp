/*
 * Checks how the grid turns column widths, the margin and fixed columns into horizontal scroll
 * ranges, maps pixels to columns and rows, scales sizes with the display, and widens columns to
 * the client or to their titles. RecordingGrid has no window, so layout follows only
 * SetClientSize, SetData and the column calls. ThreeColumns gives three 100-pixel columns and one
 * row, and the expected numbers below follow from that 300-pixel total.
 */
#include "recordinggrid.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

using namespace lodrix;
using lodrix::test::RecordingGrid;

namespace {

struct ThreeColumns : RecordingGrid {
    explicit ThreeColumns(int clientWidth)
    {
        for (int i = 1; i <= 3; ++i)
            AddCol(i, {}, QStringLiteral("C%1").arg(i), 100);
        SetData({GridRow{Value(1), Value(2), Value(3)}});
        SetClientSize(clientWidth, 100);
    }
};

}  // namespace

TEST(GridLayout, ThreeColumnsInA250PixelClientScrollAColumnAtATime)
{
    ThreeColumns grid(250);
    // Column 2 starts at position 101, and a maximum of 350 over a 250-pixel page makes 101 the
    // last position, so the view scrolls one whole column at a time.
    EXPECT_EQ(grid.hScroll(), (ScrollBarState{1, 350, 250, 1}));
    int scrolled = 0;
    grid.OnHScroll = [&](XEditBrowse&) { ++scrolled; };
    grid.GoRight();
    EXPECT_EQ(grid.nFirstCol(), 2);
    EXPECT_EQ(grid.hScroll().pos, 101);
    EXPECT_EQ(grid.hScroll().lastPos(), 101);
    grid.GoRight();
    EXPECT_EQ(grid.nFirstCol(), 2) << "101 is the largest position";
    // OnHScroll fired only for the move that actually scrolled; the refused second GoRight did not
    // count.
    EXPECT_EQ(scrolled, 1);
    grid.GoLeft();
    EXPECT_EQ(grid.hScroll().pos, 1);
}

TEST(GridLayout, WideningTheClientScrollsColumnsBackIn)
{
    ThreeColumns grid(250);
    grid.GoRight();
    grid.SetClientSize(320, 100);
    EXPECT_EQ(grid.nFirstCol(), 1);
    EXPECT_EQ(grid.hScroll(), (ScrollBarState{1, 320, 320, 1}));
}

TEST(GridLayout, FixedColumnsAndTheMarginTakeRoomFromTheScrollableOnes)
{
    ThreeColumns grid(250);
    grid.nMarginWidth = 10;
    grid.SetFixedColumns(1);
    // 140 pixels left for two scrollable columns of 100: only one fits.
    EXPECT_EQ(grid.hScroll(), (ScrollBarState{1, 240, 140, 1}));
    grid.ScrollColumns(1);
    EXPECT_EQ(grid.nFirstCol(), 2);
    EXPECT_EQ(paintedColumns(3, 1, grid.nFirstCol()), (QList<int>{1, 3}));
    // The 10-pixel margin and fixed column 1 put column 3 on pixels 110 to 209: pixel 5 is in the
    // margin (0), 150 is in column 3, and 245 is past every column (-1).
    EXPECT_EQ(grid.Pixel2Col(5), 0);
    EXPECT_EQ(grid.Pixel2Col(150), 3);
    EXPECT_EQ(grid.Pixel2Col(245), -1);
}

TEST(GridLayout, TheThumbChoosesTheColumnWhoseMiddleLiesBeyondIt)
{
    const QList<int> widths{100, 100, 100};
    // Column 1 covers positions 1 to 100; a thumb at 60 or 101 lies past its middle and so chooses
    // column 2.
    EXPECT_EQ(columnAtThumb(widths, 0, 1), 1);
    EXPECT_EQ(columnAtThumb(widths, 0, 60), 2);
    EXPECT_EQ(columnAtThumb(widths, 0, 101), 2);
}

TEST(GridLayout, ANearbyRightEdgeStartsSizingOnlyWithinFourPixels)
{
    ThreeColumns grid(400);
    grid.lAllowColSizing = true;
    struct Case {
        int x;
        int column;
        int sizing;
    };
    // The right edge of column 1 is at pixel 100. Pixels 97 and 103 are within four pixels and
    // name column 1 for sizing, even though 103 lies over column 2, while 94 and 106 give 0.
    for (const Case c : {Case{97, 1, 1}, Case{94, 1, 0}, Case{103, 2, 1}, Case{106, 2, 0}}) {
        SCOPED_TRACE(c.x);
        int sizing = -1;
        EXPECT_EQ(grid.Pixel2Col(c.x, &sizing), c.column);
        EXPECT_EQ(sizing, c.sizing);
    }
    grid.column(1)->lAllowSizing = false;
    int sizing = -1;
    grid.Pixel2Col(97, &sizing);
    EXPECT_EQ(sizing, 0);
    grid.lAllowColSizing = false;
    grid.column(1)->lAllowSizing = true;
    grid.Pixel2Col(97, &sizing);
    EXPECT_EQ(sizing, 0);
}

TEST(GridLayout, TheOptionButtonTakesTheRightEndOfTheHeader)
{
    ThreeColumns grid(400);
    grid.lOptionButton = true;
    EXPECT_EQ(grid.Pixel2Col(399), -2);
    EXPECT_EQ(grid.Pixel2Col(398), -1);
    EXPECT_EQ(grid.Pixel2Col(250), 3);
}

TEST(GridLayout, RowsUnderAPixelAndOnALine)
{
    RecordingGrid grid;
    grid.addTwoColumns();
    grid.SetData(RecordingGrid::rows(30));
    grid.SetClientSize(300, 180);
    grid.SetFirstRow(5);
    // With 18-pixel rows starting at first row 5, pixel 37 falls on row 5 + 37/18 = 7.
    EXPECT_EQ(grid.Pixel2Row(-1), 0);
    EXPECT_EQ(grid.Pixel2Row(0), 5);
    EXPECT_EQ(grid.Pixel2Row(37), 7);
    EXPECT_EQ(grid.Line2Row(1), 5);
    grid.SetData(RecordingGrid::rows(3));
    EXPECT_EQ(grid.Line2Row(4), 0);
}

TEST(GridLayout, SizesFollowTheDisplayScale)
{
    struct Case {
        int scale;
        int column;
        int rowHeight;
        int header;
    };
    // Sizes scale by scale/100 and are truncated: a row height of 18 at 125 is 22.5, which is kept
    // as 22.
    for (const Case c : {Case{100, 80, 18, 20}, Case{125, 100, 22, 25}, Case{150, 120, 27, 30}}) {
        SCOPED_TRACE(c.scale);
        RecordingGrid grid(c.scale);
        EXPECT_EQ(grid.AddCol(1, {}, {}, 80)->nWidth, c.column);
        EXPECT_EQ(grid.nRowHeight, c.rowHeight);
        EXPECT_EQ(grid.nHeaderHeight, c.header);
    }
    RecordingGrid later;
    later.SetScale(125);
    EXPECT_EQ(later.AddCol(1, {}, {}, 80)->nWidth, 100);
    EXPECT_EQ(later.AddCol(2)->nWidth, 75) << "the default width 60 is scaled too";
}

TEST(GridLayout, ColumnWidthsFillTheClientAndFitTheirTexts)
{
    ThreeColumns grid(400);
    // The 100 spare pixels of a 400-pixel client all go to column 2.
    grid.AdjustColWidth(2);
    EXPECT_EQ(grid.column(2)->nWidth, 200);
    grid.SetClientSize(200, 100);
    grid.AdjustColWidth(2);
    EXPECT_EQ(grid.column(2)->nWidth, 200) << "never narrowed";

    grid.column(1)->SetTitle(QStringList{QStringLiteral("x"), QStringLiteral("Un título largo")});
    EXPECT_EQ(grid.nHeaderLines(), 2);
    grid.AutoFit(1, true);
    const QFontMetrics metrics(grid.oFont);
    EXPECT_EQ(grid.column(1)->nWidth, metrics.horizontalAdvance(QStringLiteral("Un título largo")) + 6);
}
