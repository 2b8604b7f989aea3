/*
 * Works out the editable grid's horizontal layout from column widths alone: which columns are
 * painted, and the state of the scroll bar. horizontalScroll derives the bar from the widths and
 * firstCol. scrollColumnsBy and firstColShowing compute a new firstCol, the first of them through
 * horizontalScroll and scrollOffset. columnAtThumb maps a dragged thumb position back to a column.
 * Fixed columns never scroll and play no part in the bar.
 */
#include "grid/gridlayout.h"

namespace lodrix {

QList<int> paintedColumns(int columnCount, int fixedColumns, int firstCol)
{
    QList<int> columns;
    // A fixed count larger than the column count is cut down to that count.
    const int fixed = qMin(fixedColumns, columnCount);
    for (int p = 1; p <= fixed; ++p)
        columns << p;
    // A firstCol below 1 counts as 1; for example, 6 columns, 2 fixed and firstCol 3 give 1, 2, 5,
    // 6.
    for (int p = fixed + qMax(1, firstCol); p <= columnCount; ++p)
        columns << p;
    return columns;
}

int scrollOffset(const QList<int>& widths, int fixedColumns, int firstCol)
{
    int offset = 0;
    // For example, widths 50, 60, 70, 80 with 1 fixed column and firstCol 3 give 60 + 70 = 130.
    for (int i = fixedColumns; i < fixedColumns + firstCol - 1 && i < widths.size(); ++i)
        offset += widths[i];
    return offset;
}

HorizontalScroll horizontalScroll(const QList<int>& widths, int fixedColumns, int firstCol, int clientWidth,
                                  int marginWidth)
{
    const int fixed = qMin(fixedColumns, int(widths.size()));
    int fixedWidth = 0;
    for (int i = 0; i < fixed; ++i)
        fixedWidth += widths[i];
    int total = 0;
    for (int i = fixed; i < widths.size(); ++i)
        total += widths[i];

    HorizontalScroll result;
    // firstCol is clamped into the scrollable columns, and stays 1 when there are none.
    result.firstCol = qBound(1, firstCol, qMax(1, int(widths.size()) - fixed));
    // The bar position is a 1-based pixel offset into the scrollable columns.
    result.bar.pos = 1 + scrollOffset(widths, fixed, result.firstCol);
    const int available = clientWidth - marginWidth - fixedWidth;
    int left = available;
    // The columns that fit together at the right end decide how far the bar
    // can go; a fitting column left of firstCol is scrolled back in.
    for (int i = int(widths.size()) - 1; i >= fixed; --i) {
        // For example, with 200 pixels available and scrollable widths 80, 70, 60 at firstCol 3:
        // 60 fits (140 left), 70 fits (70 left), so firstCol becomes 2 and pos drops by 70; 80
        // does not fit, so the scan stops.
        if (widths[i] > left)
            break;
        left -= widths[i];
        const int column = i - fixed + 1;
        if (column < result.firstCol) {
            result.firstCol = column;
            result.bar.pos -= widths[i];
        }
    }
    result.bar.min = 1;
    // Adding the leftover room makes lastPos = total + left - available + 1, which is 1 plus the
    // widths of the columns that did not fit; the bar therefore ends exactly where the columns
    // that fit at the right begin.
    result.bar.max = total + qMax(0, left);
    result.bar.page = qMax(0, available);
    return result;
}

int scrollColumnsBy(const QList<int>& widths, int fixedColumns, int firstCol, int step, int clientWidth,
                    int marginWidth)
{
    const int scrollable = int(widths.size()) - fixedColumns;
    int candidate = firstCol + step;
    // Zero-width (hidden) columns are skipped in the direction of the step.
    while (candidate >= 1 && candidate <= scrollable && widths[fixedColumns + candidate - 1] <= 0)
        candidate += step;
    // With no visible column that way, firstCol stays as it is.
    if (candidate < 1 || candidate > scrollable)
        return firstCol;
    const HorizontalScroll now = horizontalScroll(widths, fixedColumns, firstCol, clientWidth, marginWidth);
    const int pos = qBound(1, 1 + scrollOffset(widths, fixedColumns, candidate), now.bar.lastPos());
    // If the clamped target equals the current position the bar cannot move; the returned value is
    // horizontalScroll's firstCol, which may already have moved back.
    if (pos == now.bar.pos)
        return now.firstCol;
    // A clamped position still starts at a column: the bar's end is where
    // the columns that fit at the right begin.
    int column = 1;
    // Finds the first column whose start reaches the clamped position.
    while (column < scrollable && 1 + scrollOffset(widths, fixedColumns, column) < pos)
        ++column;
    return column;
}

int firstColShowing(const QList<int>& widths, int fixedColumns, int firstCol, int column, int clientWidth,
                    int marginWidth)
{
    const int fixed = qMin(fixedColumns, int(widths.size()));
    // A fixed column, or one out of range, is always shown, so firstCol stays.
    if (column <= fixed || column > widths.size())
        return firstCol;
    int start = marginWidth;
    for (int i = 0; i < fixed; ++i)
        start += widths[i];
    const int scrollable = int(widths.size()) - fixed;
    const int target = column - fixed;
    const int width = widths[column - 1];
    // The target column's left edge in client pixels when first is the first scrolled column.
    const auto left = [&](int first) {
        return start + scrollOffset(widths, fixed, target) - scrollOffset(widths, fixed, first);
    };
    const auto step = [&](int first, int direction) {
        int next = first + direction;
        while (next >= 1 && next <= scrollable && widths[fixed + next - 1] <= 0)
            next += direction;
        return next;
    };
    int first = firstCol;
    // Scroll right while the column's right edge passes the client width; stop before the column's
    // left edge would fall left of the scrolled area, for example when the column is wider than
    // the room.
    while (left(first) + width > clientWidth) {
        const int next = step(first, 1);
        if (next > scrollable || left(next) < start)
            break;
        first = next;
    }
    // Then scroll back while the column starts hidden left of the scrolled area.
    while (left(first) < start) {
        const int previous = step(first, -1);
        if (previous < 1)
            break;
        first = previous;
    }
    return first;
}

int columnAtThumb(const QList<int>& widths, int fixedColumns, int pos)
{
    int start = 0;
    const int scrollable = int(widths.size()) - fixedColumns;
    for (int column = 1; column <= scrollable; ++column) {
        const int width = widths[fixedColumns + column - 1];
        // For example, with widths 40 and 60 and pos 30, column 1's middle ends at 21, not past
        // 30, while column 2's ends at 71, so the answer is 2; zero-width columns never match.
        if (width > 0 && 1 + start + width / 2 > pos)
            return column;
        start += width;
    }
    // A position past every middle gives the last scrollable column, or 1 when there is none.
    return qMax(1, scrollable);
}

}  // namespace lodrix
