/*
 * Checks how the grid moves its current row and scrolls its view: beeps at the ends, whole
 * repaints when the first visible row changes, paging, clamping, skipping group rows, OnChange,
 * saving and restoring state, and cell-mode column moves. Grid has two columns and a 300 by 180
 * client, so ten rows show. RecordingGrid counts the beeps, events and whole refreshes.
 */
#include "recordinggrid.h"

#include <gtest/gtest.h>

using namespace lodrix;
using lodrix::test::RecordingGrid;

namespace {

// 10 rows of 18 pixels fit.
struct Grid : RecordingGrid {
    explicit Grid(GridRows data)
    {
        addTwoColumns();
        SetData(std::move(data));
        SetClientSize(300, 180);
    }
};

GridRow group(const char* caption)
{
    return GridRow::group(QString::fromUtf8(caption));
}

}  // namespace

TEST(GridNavigation, DownOnTheLastRowBeepsWhenNoRowCanBeAdded)
{
    Grid grid(RecordingGrid::rows(3));
    grid.lCanAppend = false;
    grid.GoBottom();
    grid.GoDown();
    EXPECT_EQ(grid.beeps, 1);
    EXPECT_EQ(grid.nRow(), 3);
    EXPECT_TRUE(grid.log.isEmpty());

    Grid empty({});
    empty.lCanAppend = false;
    // With no rows at all, the grid fires OnNoData instead of beeping.
    empty.GoDown();
    EXPECT_EQ(empty.beeps, 0);
    EXPECT_EQ(empty.log, QStringList{QStringLiteral("OnNoData")});
}

// Every visible row moves when the first row changes: a refresh of the old
// and new current rows alone leaves stale rows on the screen.
TEST(GridNavigation, MovingPastTheVisibleRowsRepaintsThemAll)
{
    Grid grid(RecordingGrid::rows(30));
    ASSERT_EQ(grid.nRowCount(), 10);
    grid.GoTo(10);
    grid.wholeRefreshes.clear();
    // From row 10, the last of the ten shown, one step down moves the first row to 2 and repaints
    // the whole view exactly once.
    grid.GoDown();
    ASSERT_EQ(grid.nFirstRow(), 2);
    EXPECT_EQ(grid.wholeRefreshes, QList<int>{2});

    grid.GoTo(11);
    ASSERT_EQ(grid.nFirstRow(), 2);
    grid.wholeRefreshes.clear();
    for (int i = 0; i < 9; ++i)
        grid.GoUp();
    EXPECT_TRUE(grid.wholeRefreshes.isEmpty()) << "moves inside the view repaint two rows only";
    grid.GoUp();
    ASSERT_EQ(grid.nFirstRow(), 1);
    EXPECT_EQ(grid.wholeRefreshes, QList<int>{1});
}

TEST(GridNavigation, UpOnTheFirstRowBeeps)
{
    Grid grid(RecordingGrid::rows(3));
    grid.GoUp();
    EXPECT_EQ(grid.beeps, 1);
    EXPECT_EQ(grid.nRow(), 1);
}

TEST(GridNavigation, PageDownNearTheEndStopsOnTheLastRowShowingAFullPage)
{
    Grid grid(RecordingGrid::rows(50));
    ASSERT_EQ(grid.nRowCount(), 10);
    // Page down from 45 stops at 50, the last row, and the view then shows rows 41 to 50. Page up
    // moves both the row and the view back by ten.
    grid.GoTo(45);
    grid.GoPageDown();
    EXPECT_EQ(grid.nRow(), 50);
    EXPECT_EQ(grid.nFirstRow(), 41);
    grid.GoPageUp();
    EXPECT_EQ(grid.nRow(), 40);
    EXPECT_EQ(grid.nFirstRow(), 31);
    EXPECT_EQ(grid.vScroll(), (ScrollBarState{1, 50, 10, 31}));
}

TEST(GridNavigation, WithFewerRowsThanFitTheFirstVisibleRowIsAlwaysOne)
{
    Grid grid(RecordingGrid::rows(6));
    grid.GoBottom();
    EXPECT_EQ(grid.nFirstRow(), 1);
    // Six rows fit in ten lines, so the first row is held at 1.
    grid.SetFirstRow(4);
    EXPECT_EQ(grid.nFirstRow(), 1);
}

TEST(GridNavigation, GoToClampsAndStepsOverGroupRows)
{
    Grid grid({group("Enero"), {Value("A"), Value(1)}, group("Febrero"), {Value("B"), Value(2)}});
    struct Case {
        int target;
        int row;
    };
    // Rows are group, A, group, B. Each target lands on the next data row, 9 is clamped to 4, and
    // 0 lands on row 2.
    for (const Case c : {Case{1, 2}, Case{3, 4}, Case{9, 4}, Case{0, 2}}) {
        SCOPED_TRACE(c.target);
        grid.GoTo(c.target);
        EXPECT_EQ(grid.nRow(), c.row);
    }
    grid.GoTo(4);
    grid.GoUp();
    EXPECT_EQ(grid.nRow(), 2);
    grid.GoUp();
    EXPECT_EQ(grid.nRow(), 2) << "only a group row above";
    EXPECT_EQ(grid.beeps, 1);
}

TEST(GridNavigation, TrailingGroupRowsDoNotRunTheWalkPastTheEnd)
{
    Grid grid({{Value("A"), Value(1)}, {Value("B"), Value(2)}, group("Total"), group("Fin")});
    grid.GoBottom();
    EXPECT_EQ(grid.nRow(), 2);
    // No data row follows group row 3, so GoTo(3) falls back to row 2.
    grid.GoTo(3);
    EXPECT_EQ(grid.nRow(), 2);
    grid.GoDown();
    EXPECT_EQ(grid.nRow(), 2);
    EXPECT_EQ(grid.beeps, 1);
    EXPECT_EQ(grid.SkipRow(1, 2), 2);
    EXPECT_EQ(grid.SkipRow(-1, 1), 0) << "outside the rows nothing is walked";

    Grid leading({group("Inicio"), group("Enero"), {Value("A"), Value(1)}});
    leading.GoTo(3);
    leading.GoTop();
    EXPECT_EQ(leading.nRow(), 3);
    EXPECT_EQ(leading.SkipRow(-1, 3), 3);
}

TEST(GridNavigation, WithoutSkippingGroupsTheyAreRowsLikeAnyOther)
{
    Grid grid({group("Enero"), {Value("A"), Value(1)}});
    grid.lSkipGroups = false;
    grid.GoTo(1);
    EXPECT_EQ(grid.nRow(), 1);
}

TEST(GridNavigation, OnChangeFollowsTheCurrentRowOfAnArray)
{
    Grid grid(RecordingGrid::rows(5));
    int changes = 0;
    grid.OnChange = [&](XEditBrowse&) { ++changes; };
    grid.GoDown();
    grid.GoTo(2);
    grid.GoBottom();
    // GoTo(2) while already on row 2 changes nothing, so only the moves to row 2 and to row 5
    // count.
    EXPECT_EQ(changes, 2);
}

TEST(GridNavigation, StateSavedBeforeAReloadShowsTheSameRowsAfterIt)
{
    Grid grid(RecordingGrid::rows(100));
    grid.GoTo(60);
    grid.SetFirstRow(55);
    const XEditBrowse::State state = grid.SaveState();
    grid.SetData(RecordingGrid::rows(100));
    grid.GoTop();
    grid.RestoreState(state);
    EXPECT_EQ(grid.nRow(), 60);
    EXPECT_EQ(grid.nFirstRow(), 55);

    grid.SetData(RecordingGrid::rows(20));
    grid.RestoreState(state);
    EXPECT_EQ(grid.nRow(), 20);
    // Restored into 20 rows, row 60 is clamped to 20, and the view is clamped to 11, the last
    // first row that still shows ten rows.
    EXPECT_EQ(grid.nFirstRow(), 11);
}

TEST(GridNavigation, ScrollingTheViewLeavesTheCurrentRow)
{
    Grid grid(RecordingGrid::rows(100));
    grid.SetFirstRow(30);
    EXPECT_EQ(grid.nRow(), 1);
    EXPECT_EQ(grid.nFirstRow(), 30);
    grid.GoDown();
    EXPECT_EQ(grid.nRow(), 2);
    // A move brings the current row back into view, placing it as the first row.
    EXPECT_EQ(grid.nFirstRow(), 2);
}

TEST(GridNavigation, CellModeMovesTheCurrentCellAndScrollsItIntoView)
{
    RecordingGrid grid;
    for (int i = 1; i <= 3; ++i)
        grid.AddCol(i, {}, {}, 100);
    grid.column(2)->lVisible = false;
    grid.nSelMode = smCELL;
    grid.SetData({GridRow{Value(1), Value(2), Value(3)}});
    // Once column 2 is hidden, column 3 starts at pixel 100 and ends at 200, past the 150-pixel
    // client, so moving to it scrolls.
    grid.SetClientSize(150, 100);
    grid.GoRight();
    EXPECT_EQ(grid.nCol(), 3) << "hidden columns are passed over";
    EXPECT_EQ(grid.nFirstCol(), 2) << "the hidden column takes no room";
    grid.GoRight();
    EXPECT_EQ(grid.nCol(), 3);
    grid.GoLeft();
    EXPECT_EQ(grid.nCol(), 1);
    EXPECT_EQ(grid.nFirstCol(), 1);
}
