// The mouse on the grid: clicks on rows, the header's clicks, hot tracking
// and column resizing.
#include "grid/teditbrowse.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace lodrix {

namespace {

// The option button is as wide as the vertical scroll bar, but never narrower than this: a scroll
// bar of 17 gives 18, one of 20 gives 20.
constexpr int kOptionButtonMin = 18;

}  // namespace

// Focus is taken only while no row is being edited: moving it from an editor to the grid would
// confirm the row through focusChanged.
void TEditBrowse::mousePressEvent(QMouseEvent* event)
{
    if (nEditRow() == 0)
        setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    int row = rowAtPixel(at.y());
    // A click below the last row, or on the pending new row, counts as no row.
    if (row > nLenView() || (row != 0 && dataRow(row) == 0))
        row = 0;  // the pending new row is not a place to go
    const int col = Pixel2Col(at.x(), nullptr, false);
    // In cell mode a click on another column changes the current column even when the row stays
    // the same.
    if (nSelMode == smCELL && col > 0 && col != nCol()) {
        SetCol(col);
        Refresh();
    }
    // In cell mode a click over the margin (0) or right of the last column (-1) leaves the row
    // where it is.
    if (row != 0 && row != nRow() && (nSelMode != smCELL || col > 0)) {
        // The row being typed is kept before the grid moves away from it.
        if (nEditRow() != 0)
            Save(true);
        // A Down press posted earlier is dropped so it cannot move the cursor past the clicked
        // row.
        discardPostedKeys();
        GoTo(row);
    }
    // The handler gets row 0 when the click was not on a row of data.
    if (OnClick)
        OnClick(*this, int(event->modifiers()), row, col);
}

void TEditBrowse::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = rowAtPixel(at.y());
    const int col = Pixel2Col(at.x(), nullptr, false);
    // Off the data rows, on a group row, or while the grid itself lacks focus (an editor holds
    // it), a double click acts as a single press.
    if (row < 1 || row > nLenView() || dataRow(row) == 0 || isGroupRow(row) || !hasFocus()) {
        mousePressEvent(event);
        return;
    }
    GoTo(row);
    const Value answer = OnDblClick ? OnDblClick(*this, int(event->modifiers()), row, col) : Value();
    // A nil or true answer starts the edit, but only on a column other than the margin; any other
    // answer means the handler decided.
    if ((answer.isNil() || (answer.isLogical() && answer.toBool())) && col != 0 && lCanEdit)
        Edit();
}

// --- Header ------------------------------------------------------------------

int TEditBrowse::optionButtonLeft() const
{
    return header_->width() - qMax(kOptionButtonMin, scrollBarWidth);
}

int TEditBrowse::headerColumnAt(int x, int* sizingColumn) const
{
    if (lOptionButton && x >= optionButtonLeft()) {
        if (sizingColumn)
            *sizingColumn = 0;
        // -2 marks the option button, as in Pixel2Col, and no sizing column is reported there.
        return -2;
    }
    return Pixel2Col(x, sizingColumn);
}

void TEditBrowse::headerPress(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    int sizing = 0;
    const int col = headerColumnAt(x, &sizing);
    // The option button is checked first, then a column's sizing edge, which wins over a click on
    // the same column.
    if (col == -2) {
        colPressed_ = colHot_ = -2;
    } else if (sizing > 0 && lAllowColSizing && column(sizing)->lAllowSizing) {
        colSizing_ = sizing;
    } else if (col > 0 && lAllowColClick && column(col)->lAllowClick) {
        colPressed_ = colHot_ = col;
    } else {
        return;
    }
    // Only a press that started a click or a resize redraws.
    Refresh();
}

// The width follows the pointer within the column's limits; the editors
// follow the width.
void TEditBrowse::resizeColumn(int x)
{
    // The sized column's left edge is the margin plus the widths of the visible painted columns
    // before it: margin 0, widths 60 and 80, sizing the third column with the pointer at 200 gives
    // 200 - 140 = 60.
    TEditBrwCol& sized = *column(colSizing_);
    int before = nMarginWidth;
    for (int p : paintedColumns(nColumns(), nFixedColumns(), nFirstCol())) {
        if (p == colSizing_)
            break;
        if (column(p)->lVisible)
            before += column(p)->nWidth;
    }
    // The width never drops below nMinWidth (or 0); an nMaxWidth of 0 sets no upper limit.
    int width = qMax(qMax(0, sized.nMinWidth), x - before);
    if (sized.nMaxWidth > 0)
        width = qMin(width, sized.nMaxWidth);
    if (width == sized.nWidth)
        return;
    sized.nWidth = width;
    if (nEditRow() != 0)
        PlaceEdits(false);
    AdjustBars(false);
    Refresh();
    if (OnColSizing)
        OnColSizing(*this, colSizing_, width);
}

void TEditBrowse::headerMove(QMouseEvent* event, int bandHeight)
{
    const QPoint at = event->position().toPoint();
    // While a resize is under way, moving the mouse only resizes.
    if (colSizing_ > 0) {
        resizeColumn(at.x());
        return;
    }
    int sizing = 0;
    const int col = headerColumnAt(at.x(), &sizing);
    int hot = 0;
    if (at.y() >= 0 && at.y() < bandHeight) {
        if (col == -2)
            hot = -2;
        else if (col > 0 && lAllowColClick && column(col)->lAllowClick)
            hot = col;
    }
    // While a column is pressed, only that column can be hot, so dragging off it unlights it until
    // the pointer returns.
    if (colPressed_ != 0)
        hot = hot == colPressed_ ? hot : 0;
    // The split cursor shows only while no column is pressed.
    const bool sizable = colPressed_ == 0 && sizing > 0 && lAllowColSizing && column(sizing)->lAllowSizing;
    header_->setCursor(sizable ? Qt::SplitHCursor : Qt::ArrowCursor);
    if (hot != colHot_) {
        colHot_ = hot;
        header_->update();
    }
}

void TEditBrowse::headerRelease(QMouseEvent* event, int bandHeight)
{
    // Releasing after a resize ends it without a click.
    if (colSizing_ > 0) {
        colSizing_ = 0;
        return;
    }
    if (colPressed_ == 0)
        return;
    const QPoint at = event->position().toPoint();
    const int pressed = colPressed_;
    colPressed_ = 0;
    header_->update();
    // A header click counts only when released inside the band over the column that was pressed.
    if (at.y() >= 0 && at.y() < bandHeight && headerColumnAt(at.x(), nullptr) == pressed && OnClick)
        OnClick(*this, int(event->modifiers()), 0, pressed);
}

void TEditBrowse::headerDoubleClick(QMouseEvent* event)
{
    const int col = headerColumnAt(event->position().toPoint().x(), nullptr);
    if (col > 0) {
        // A double click on a column fits it to its cells and title; anywhere else it is handled
        // as a press.
        AutoFit(col, true);
        AdjustBars();
        return;
    }
    headerPress(event);
}

void TEditBrowse::headerLeave()
{
    // A pressed column stays hot when the pointer leaves, so it still lights if the pointer comes
    // back.
    if (colHot_ != 0 && colPressed_ == 0) {
        colHot_ = 0;
        header_->update();
    }
}

}  // namespace lodrix
