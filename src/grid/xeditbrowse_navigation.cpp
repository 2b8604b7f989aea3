// Layout bookkeeping and the moves of the current row and column.
#include "grid/xeditbrowse.h"

namespace lodrix {

int XEditBrowse::nRowCount() const
{
    // Only whole rows count: a client height of 205 with 20-pixel rows gives 10. A row height of
    // zero or less gives 0 instead of dividing by zero.
    return nRowHeight > 0 ? clientHeight_ / nRowHeight : 0;
}

int XEditBrowse::lastFirstRow() const
{
    // The highest first row that still fills the window: with 100 rows and 10 fitting, this gives
    // 91, so rows 91–100 show. It is never below 1.
    return qMax(1, nLenView() - qMax(1, nRowCount()) + 1);
}

void XEditBrowse::SetClientSize(int width, int height)
{
    clientWidth_ = width;
    clientHeight_ = height;
    // A new height can change the row count, which makes AdjustBars reload and re-fit the first
    // row.
    AdjustBars();
}

void XEditBrowse::SetFixedColumns(int n)
{
    fixedColumns_ = qMax(0, n);
    AdjustBars();
}

// The walk over group rows stays inside the rows; when it finds no data row
// in the step's direction it looks the other way. A target outside the rows
// is returned as it is: past the end it asks for a new row.
int XEditBrowse::SkipRow(int step, std::optional<int> start) const
{
    const int target = start.value_or(row_) + step;
    // Group rows are skipped only for array sources with lSkipGroups; in every other case the
    // target is returned unchanged.
    if (!source_->isArray() || !lSkipGroups || target < 1 || target > nLenView())
        return target;
    const int forward = step < 0 ? -1 : 1;
    // Example: row 3 is data and rows 4 to the end are groups. Stepping +1 from row 3 scans
    // forward and finds nothing, then scans back from 4 and returns 3. GoDown treats that as "only
    // group rows follow".
    for (const int direction : {forward, -forward})
        for (int row = target; row >= 1 && row <= nLenView(); row += direction)
            if (!isGroupRow(row))
                return row;
    // When every row is a group row, the target itself comes back, even though it is a group row.
    return target;
}

int XEditBrowse::nearestDataRow(int row) const
{
    // Stepping -1 from row+1 targets the clamped row itself, looking upward first: if row 7 is a
    // group and row 6 is data, this gives 6. On an empty view, the target 1 lies past the end and
    // is returned as it is.
    return qMax(1, SkipRow(-1, qBound(1, row, qMax(1, nLenView())) + 1));
}

void XEditBrowse::SetRow(int row)
{
    if (row == row_)
        return;
    row_ = row;
    // Array sources fire OnChange here, and only while the window is visible. Other sources fire
    // it from positionSource, when their record really moves.
    if (source_->isArray() && windowVisible())
        fire(OnChange);
}

bool XEditBrowse::moveSourceTo(int row)
{
    // Arrays have no record to move, and an empty source has nothing to move to.
    if (source_->isArray() || sourceSize() == 0)
        return false;
    int record = dataRow(row);
    if (record == 0)  // the pending new row
        record = newRecord_ == 1 ? sourceSize() : qMin(newRowAt_, sourceSize());
    return source_->position(qBound(1, record, sourceSize()));
}

void XEditBrowse::positionSource(int row)
{
    if (moveSourceTo(row))
        fire(OnChange);
}

void XEditBrowse::followSourceRecord()
{
    // row_ is set directly rather than through SetRow, so no OnChange fires here.
    if (!source_->isArray() && source_->currentRecord() > 0)
        row_ = source_->currentRecord();
}

void XEditBrowse::AdjustBars(bool redraw)
{
    const int count = nRowCount();
    // A changed row count makes LoadData re-fit the first row. Otherwise, when every row fits, the
    // view is reset to start at row 1.
    if (count != lastRowCount_) {
        lastRowCount_ = count;
        LoadData();
    } else if (count >= nLen()) {
        firstRow_ = 1;
    }
    vScroll_ = {1, nLenView(), count, firstRow_};
    bool columnsMoved = false;
    if (lHScroll != false) {
        const HorizontalScroll h =
            horizontalScroll(columnWidths(), fixedColumns_, firstCol_, clientWidth_, nMarginWidth);
        // OnHScroll fires after AdjustPos, which can move firstCol_ again and fire it as well.
        columnsMoved = h.firstCol != firstCol_;
        firstCol_ = h.firstCol;
        hScroll_ = h.bar;
    }
    AdjustPos();
    if (columnsMoved)
        fire(OnHScroll);
    if (redraw)
        Refresh();
}

void XEditBrowse::AdjustPos()
{
    const int firstRowBefore = firstRow_;
    const int count = qMax(1, nRowCount());
    // Scrolls only when the rows overflow the window. Example: 50 rows, 10 visible, first row 1,
    // current row 15 gives first row 6.
    if (nLenView() > count) {
        if (row_ < firstRow_)
            firstRow_ = row_;
        else if (row_ >= firstRow_ + count)
            firstRow_ = row_ - count + 1;
        firstRow_ = qBound(1, firstRow_, lastFirstRow());
    }
    const int firstColBefore = firstCol_;
    // In cell mode the column is clamped, moved right past zero-width columns, or, if none
    // follows, moved back left. If every column has zero width, it ends on column 1.
    if (nSelMode == smCELL && nColumns() > 0) {
        const QList<int> widths = columnWidths();
        int col = qBound(1, col_, nColumns());
        while (col <= nColumns() && widths[col - 1] <= 0)
            ++col;
        if (col > nColumns())
            for (col = nColumns(); col > 1 && widths[col - 1] <= 0;)
                --col;
        col_ = col;
        // Fixed columns are always painted, so a current column among them never scrolls.
        if (col_ > fixedColumns_) {
            if (col_ < fixedColumns_ + firstCol_) {
                // Example: 2 fixed columns, col_ 4, firstCol_ 3. Column 4 lies left of the
                // scrolled part, so firstCol_ becomes 2.
                firstCol_ = qMax(1, col_ - fixedColumns_);
            } else {
                // Measures the right edge of col_ across the painted columns. Columns then scroll
                // off one at a time until that edge fits in the client width, or col_ becomes the
                // first scrolled column.
                const auto reach = [&] {
                    int right = nMarginWidth;
                    for (int p : paintedColumns(nColumns(), fixedColumns_, firstCol_)) {
                        right += widths[p - 1];
                        if (p == col_)
                            break;
                    }
                    return right;
                };
                while (firstCol_ < col_ - fixedColumns_ && reach() > clientWidth_)
                    ++firstCol_;
            }
        }
    }
    vScroll_.pos = firstRow_;
    if (lHScroll != false)
        hScroll_.pos = 1 + scrollOffset(columnWidths(), fixedColumns_, firstCol_);
    ScrollBarsChanged();
    // Keeps a non-array source on the current row after the view moved.
    positionSource(row_);
    if (firstCol_ != firstColBefore)
        fire(OnHScroll);
    // Every visible row moved; the callers' refresh covers only the rows
    // they changed.
    if (firstRow_ != firstRowBefore)
        Refresh();
}

void XEditBrowse::LoadData(std::optional<int> first, bool adjust)
{
    int firstRow = first.value_or(firstRow_);
    if (adjust) {
        // The current row is clamped into the rows and moved off a group row, and either move may
        // fire OnChange. The first row is then placed so the current row is visible.
        SetRow(qBound(1, row_, qMax(1, nLenView())));
        if (isGroupRow(row_))
            SetRow(qMax(1, SkipRow(0, row_)));
        const int count = qMax(1, nRowCount());
        if (nLenView() <= count)
            firstRow = 1;
        else if (row_ < firstRow)
            firstRow = row_;
        else if (row_ >= firstRow + count)
            firstRow = row_ - count + 1;
    }
    // Every path ends clamped to 1..lastFirstRow, and the window is redrawn only when the first
    // row changed.
    firstRow = qBound(1, firstRow, lastFirstRow());
    if (firstRow != firstRow_) {
        firstRow_ = firstRow;
        Refresh();
    }
    vScroll_.pos = firstRow_;
    if (editRow_ != 0)
        PlaceEdits(false);
    positionSource(row_);
}

void XEditBrowse::SetFirstRow(int first)
{
    // adjust is false, so a scroll may leave the current row off screen.
    LoadData(first, false);
    ScrollBarsChanged();
}

void XEditBrowse::RestoreState(const State& state)
{
    CancelEdit();
    // Any edit is cancelled first, and the row is set directly, without OnChange.
    row_ = state.nRow;
    LoadData(state.nFirstRow);
    AdjustBars();
}

int XEditBrowse::Pixel2Row(int y) const
{
    // Assumes every row is nRowHeight tall, unlike rowAtPixel. The result is not checked against
    // the row count.
    return y < 0 || nRowHeight <= 0 ? 0 : y / nRowHeight + firstRow_;
}

int XEditBrowse::Line2Row(int line) const
{
    const int row = firstRow_ + line - 1;
    return row >= 1 && row <= nLenView() ? row : 0;
}

int XEditBrowse::lineHeight(int row) const
{
    // The current row is nSelectionHeight lines tall, and never less than one.
    return row == row_ ? nRowHeight * qMax(1, nSelectionHeight) : nRowHeight;
}

int XEditBrowse::rowTop(int row) const
{
    // -1 for rows above the view, past the end, or starting at or below the bottom. Example:
    // 20-pixel rows, selection height 2, current row 5 shown first: row 7 has top 40 + 20 = 60.
    if (row < firstRow_ || row > nLenView())
        return -1;
    int top = 0;
    for (int r = firstRow_; r < row; ++r) {
        top += lineHeight(r);
        if (top >= clientHeight_)
            return -1;
    }
    return top;
}

int XEditBrowse::rowAtPixel(int y) const
{
    if (y < 0 || nRowHeight <= 0)
        return 0;
    int top = 0;
    // The walk goes past the window's bottom when y does, so a y below the window can still find a
    // row.
    for (int row = firstRow_; row <= nLenView() && top < qMax(clientHeight_, y + 1); ++row) {
        top += lineHeight(row);
        if (y < top)
            return row;
    }
    return 0;
}

int XEditBrowse::Pixel2Col(int x, int* sizingColumn, std::optional<bool> sizing) const
{
    const bool canSize = sizing.value_or(lAllowColSizing);
    if (sizingColumn)
        *sizingColumn = 0;
    // -2 for the option-button strip at the right edge, which is at least 18 pixels wide. 0 means
    // the margin, and -1 means past the last column.
    if (lOptionButton && x >= clientWidth_ + scrollBarWidth - qMax(18, scrollBarWidth))
        return -2;
    x -= nMarginWidth;
    if (x < 0)
        return 0;
    for (int p : paintedColumns(nColumns(), fixedColumns_, firstCol_)) {
        const TEditBrwCol& c = *columnList_[p - 1];
        if (!c.lVisible)
            continue;
        x -= c.nWidth;
        // A column is being resized when x is within 5 pixels of its right edge on either side;
        // this may happen while the pointer is already over the next column.
        if (canSize && c.lAllowSizing && sizingColumn && qAbs(x) < 5)
            *sizingColumn = p;
        if (x < 0)
            return p;
    }
    return -1;
}

// --- Moves ---

void XEditBrowse::GoUp()
{
    CancelEdit();
    const int target = SkipRow(-1);
    // Fails when nothing is above, or when only group rows are above and SkipRow turned back down.
    if (target < 1 || target >= row_) {
        Beep();
        return;
    }
    Refresh(false);
    SetRow(target);
    AdjustPos();
    Refresh(false);
}

void XEditBrowse::GoDown()
{
    CancelEdit();
    const bool wasEmpty = nLen() == 0;
    // An empty grid starts from row 0, so the target is row 1.
    int target = SkipRow(1, wasEmpty ? 0 : row_);
    bool startNew = false;
    if (target > nLenView()) {
        switch (AddLine()) {
        case AddLineOutcome::NewRow:
            startNew = true;
            break;
        case AddLineOutcome::Added:
            // The handler added rows itself, so the target is worked out again against the new
            // length.
            target = SkipRow(1, wasEmpty ? 0 : row_);
            if (target > nLenView())
                target = 0;
            break;
        case AddLineOutcome::Nothing:
            target = 0;
            break;
        }
    } else if (target <= row_ && !wasEmpty) {
        target = 0;  // only group rows follow
    }
    if (!startNew && target < 1) {
        if (nLen() == 0)
            fire(OnNoData);
        else
            Beep();
        return;
    }
    Refresh(false);
    if (startNew)
        startNewRow(1, sourceSize() + 1);
    else
        SetRow(target);
    AdjustPos();
    Refresh(row_ == 1);
    if (startNew)
        Edit();
}

void XEditBrowse::GoPageUp()
{
    if (row_ <= 1)
        return;
    CancelEdit();
    const int count = qMax(1, nRowCount());
    // Example: 10 rows fit, current row 25, first row 20: the current row becomes 15 and the first
    // row 10, clamped by LoadData.
    SetRow(qMax(1, SkipRow(0, qMax(row_ - count, 1))));
    LoadData(firstRow_ - count);
    AdjustPos();
    Refresh();
}

void XEditBrowse::GoPageDown()
{
    if (row_ >= nLenView())
        return;
    CancelEdit();
    const int count = qMax(1, nRowCount());
    // Lands on the data row at or above row_ + count, capped at the last row.
    SetRow(qMax(1, SkipRow(-1, qMin(row_ + count, nLenView()) + 1)));
    LoadData(firstRow_ + count);
    AdjustPos();
    Refresh();
}

void XEditBrowse::GoTop()
{
    if (row_ <= 1)
        return;
    CancelEdit();
    SetRow(qMax(1, SkipRow(0, 1)));
    AdjustPos();
    Refresh();
}

void XEditBrowse::GoBottom()
{
    if (row_ >= nLenView())
        return;
    CancelEdit();
    // Stepping -1 from one past the end picks the last data row, looking upward.
    SetRow(qMax(1, SkipRow(-1, nLenView() + 1)));
    AdjustPos();
    Refresh();
}

void XEditBrowse::GoTo(int row)
{
    CancelEdit();
    // A row past the end goes to the last data row. A row below 1 goes to row 1, or to the first
    // data row after it.
    const int target = row > nLenView() ? SkipRow(-1, nLenView() + 1) : SkipRow(0, qMax(1, row));
    SetRow(qMax(1, target));
    AdjustPos();
    Refresh();
}

void XEditBrowse::GoLeft()
{
    CancelEdit();
    if (nSelMode != smCELL) {
        // In row mode Left only scrolls the columns.
        if (lHScroll != false)
            ScrollColumns(-1);
        return;
    }
    int col = col_ - 1;
    // Columns that take no room are skipped; the column stays put when none is left.
    while (col >= 1 && !column(col)->takesRoom())
        --col;
    if (col < 1)
        return;
    Refresh(false);
    col_ = col;
    AdjustPos();
    Refresh();
}

void XEditBrowse::GoRight()
{
    CancelEdit();
    if (nSelMode != smCELL) {
        if (lHScroll != false)
            ScrollColumns(1);
        return;
    }
    int col = col_ + 1;
    while (col <= nColumns() && !column(col)->takesRoom())
        ++col;
    if (col > nColumns())
        return;
    Refresh(false);
    col_ = col;
    AdjustPos();
    Refresh();
}

void XEditBrowse::ScrollColumns(int step)
{
    setFirstCol(scrollColumnsBy(columnWidths(), fixedColumns_, firstCol_, step, clientWidth_, nMarginWidth));
}

void XEditBrowse::ScrollColumnsToThumb(int pos)
{
    // The thumb position is clamped to the bar's range before it is mapped to a column.
    setFirstCol(columnAtThumb(columnWidths(), fixedColumns_, qBound(1, pos, hScroll_.lastPos())));
}

void XEditBrowse::setFirstCol(int next)
{
    if (next == firstCol_)
        return;
    firstCol_ = next;
    hScroll_.pos = 1 + scrollOffset(columnWidths(), fixedColumns_, firstCol_);
    // Open editors follow the columns to their new place.
    if (editRow_ != 0)
        PlaceEdits(false);
    ScrollBarsChanged();
    Refresh();
    fire(OnHScroll);
}

}  // namespace lodrix
