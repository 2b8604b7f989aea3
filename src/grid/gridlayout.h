#pragma once
// Column geometry of the editable grid, apart from any widget: which columns
// are painted, and the horizontal scroll bar, which is measured in pixels
// over the scrollable columns but moves a whole column at a time.
//
// Widths are given per column in display order; a hidden column counts as 0.
// nFirstCol is 1-based among the columns after the fixed ones.

#include <QList>

namespace lodrix {

// A scroll bar as the grid keeps it: range min..max, a page, a position;
// the largest position is max - page + 1.
struct ScrollBarState {
    int min = 1;
    int max = 1;
    int page = 0;
    int pos = 1;
    int lastPos() const { return qMax(min, max - page + 1); }
    bool operator==(const ScrollBarState&) const = default;
};

struct HorizontalScroll {
    ScrollBarState bar;
    int firstCol = 1;
};

// 1-based positions of the columns in painting order: the fixed ones, then
// those from nFixedColumns + nFirstCol on.
QList<int> paintedColumns(int columnCount, int fixedColumns, int firstCol);

// Pixels of the scrollable columns left of firstCol.
int scrollOffset(const QList<int>& widths, int fixedColumns, int firstCol);

// The scroll bar for the columns; firstCol moves back when the columns to
// its right leave room for columns to its left.
HorizontalScroll horizontalScroll(const QList<int>& widths, int fixedColumns, int firstCol, int clientWidth,
                                  int marginWidth);

// firstCol after scrolling one column left (step -1) or right (+1); the
// same value when the bar cannot move.
int scrollColumnsBy(const QList<int>& widths, int fixedColumns, int firstCol, int step, int clientWidth,
                    int marginWidth);

// firstCol that shows a column's editor: while the column reaches beyond
// the client width, scrollable columns scroll out one at a time (stopping
// before the column would start left of the scrolled area); while it starts
// left of the scrolled area, columns scroll back in. Fixed columns keep
// firstCol.
int firstColShowing(const QList<int>& widths, int fixedColumns, int firstCol, int column, int clientWidth,
                    int marginWidth);

// The first scrollable column whose middle lies beyond a thumb position.
int columnAtThumb(const QList<int>& widths, int fixedColumns, int pos);

}  // namespace lodrix
