/*
 * Places eight resize handles around the canvas rectangle of the one selected item and turns a
 * drag of one handle into new millimetre geometry for that item. SetControl checks the canvas
 * selection and, when the handles should show, places them with SetBounds from the item's pixel
 * rectangle. handleAt and cursor serve hit-testing. A drag must run press, then any number of move
 * calls, then release. move snaps the handle's corner to the grid, picks the edges that handle
 * owns from kEdges, and hands them to SizeControl, which clamps them, writes X, Ancho, Y and Alto,
 * re-places the handles and notifies the canvas.
 */
#include "printforms/designhandles.h"

#include "printforms/designcanvasmodel.h"
#include "printforms/impreso.h"

#include <algorithm>
#include <cmath>

namespace lodrix {

namespace {

// The smallest width and height a handle leaves, and the room the dragged
// handle itself takes right of and below the edge it marks.
constexpr double kMinimum = 1.5;

// Which of left, top, right, bottom each handle moves.
struct Edges {
    bool left, top, right, bottom;
};
// Indexed in the order of the Handle enum, so BottomLeft (index 5) moves the left and bottom
// edges. No entry sets both left and right, or both top and bottom.
constexpr std::array<Edges, QVImpresoHandlers::kHandles> kEdges = {{
    {true, true, false, false}, {false, true, false, false}, {false, true, true, false},
    {true, false, false, false}, {false, false, true, false}, {true, false, false, true},
    {false, false, false, true}, {false, false, true, true},
}};

// Rounds to the nearest multiple of step, with halves going away from zero: 13 with step 5 gives
// 2.6, then 3, then 15; 12 gives 10. A step of zero or less leaves the value as it is.
int roundTo(int value, int step) { return step > 0 ? int(std::lround(double(value) / step)) * step : value; }

// Clamps to the item's own bound `own` always and to the outer bound
// `outer` (band or page) unless Ctrl lifted it.
double leftEdge(double value, double outer, double own, bool limits)
{
    // The own bound wins over the outer one: with outer 0 and own 40, -3 becomes 0 (or stays -3
    // when limits is false), and 50 becomes 40.
    return std::min(limits ? std::max(value, outer) : value, own);
}
double rightEdge(double value, double own, double outer, bool limits)
{
    // The mirror of leftEdge: an upper limit at outer only when limits is set, and a lower limit
    // at own always.
    return std::max(limits ? std::min(value, outer) : value, own);
}

}  // namespace

void QVImpresoHandlers::SetBounds(int left, int top, int width, int height)
{
    bounds_ = QRect(left, top, width, height);
    // Right and bottom handles start kSize pixels before the far edge, so every handle lies inside
    // the rectangle.
    const int right = left + width - kSize;
    const int bottom = top + height - kSize;
    // The middle handles sit 2 pixels before the centre. With left 10 and width 20, middleX is
    // floor(18) = 18, so the 5-pixel handle covers 18 to 22 around the centre 20.
    const int middleX = int(std::floor(left + width / 2.0 - 2));
    const int middleY = int(std::floor(top + height / 2.0 - 2));
    // Stored in Handle enum order, so handleRect and kEdges index the same handle by the same
    // number.
    places_ = {QPoint(left, top),         QPoint(middleX, top),     QPoint(right, top),
               QPoint(left, middleY),     QPoint(right, middleY),   QPoint(left, bottom),
               QPoint(middleX, bottom),   QPoint(right, bottom)};
}

QRect QVImpresoHandlers::handleRect(int handle) const
{
    // The handle must be 0 to 7, because places_ is indexed with no check.
    return QRect(places_[size_t(handle)], QSize(kSize, kSize));
}

int QVImpresoHandlers::handleAt(QPoint point) const
{
    if (!visible_)
        return -1;
    // Searched from the last handle to the first, so when a small item makes handles overlap, the
    // later one wins (BottomRight over TopLeft).
    for (int h = kHandles - 1; h >= 0; --h)
        if (handleRect(h).contains(point))
            return h;
    return -1;
}

Qt::CursorShape QVImpresoHandlers::cursor(int handle)
{
    switch (handle) {
    case TopLeft:
    case BottomRight: return Qt::SizeFDiagCursor;
    case TopRight:
    case BottomLeft: return Qt::SizeBDiagCursor;
    case Top:
    case Bottom: return Qt::SizeVerCursor;
    case Left:
    case Right: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
    }
}

// A null item keeps the current control. When the control is not the only selected item, the
// handles hide but the control stays.
void QVImpresoHandlers::SetControl(QVImpresoItem* item)
{
    if (item)
        oControl = item;
    if (oControl && oParent.aSelection().size() == 1 && oParent.aSelection().front() == oControl) {
        const QRect r = oParent.itemRect(*oControl);
        SetBounds(r.left(), r.top(), r.width(), r.height());
        Show();
    } else {
        Hide();
    }
}

void QVImpresoHandlers::SizeControl(std::optional<int> left, std::optional<int> top, std::optional<int> right,
                                    std::optional<int> bottom, Qt::KeyboardModifiers keys)
{
    QVImpresoItem* item = oControl;
    // An item not placed on a page is left unchanged.
    if (!item || !item->oPagina)
        return;
    const bool limits = !(keys & Qt::ControlModifier);
    const QVImpresoPagina& page = *item->oPagina;
    // Band bounds are canvas pixels; the vertical positions are converted relative to the band's
    // top, so Y is measured from the band.
    const auto [bandTop, bandBottom] = oParent.GetBandBounds(item->oParent);
    if (left) {
        // The new left edge, in mm from the left margin, stays at or right of the margin unless
        // Ctrl is held, and never passes the right edge less kMinimum. With X 10 and Ancho 20, a
        // drag to 35 mm clamps to 28.5, which leaves Ancho 1.5.
        const double m = leftEdge(oParent.mm(*left) - page.MargenIzq, 0, item->X + item->Ancho - kMinimum, limits);
        // Width changes by as much as the left edge moved, so the right edge X + Ancho stays in
        // place.
        item->Ancho += item->X - m;
        item->X = m;
    } else if (right) {
        // m is the position of the handle's corner, so the item ends kMinimum past it. With X 10
        // and m 30, Ancho is 21.5. A drag left of X clamps to X and leaves the minimum width of
        // 1.5.
        const double m = rightEdge(oParent.mm(*right) - page.MargenIzq, item->X,
                                   page.Ancho - page.MargenIzq - page.MargenDer - kMinimum, limits);
        item->Ancho = m - item->X + kMinimum;
    }
    if (top) {
        const double m = leftEdge(oParent.mm(*top - bandTop), 0, item->Y + item->Alto - kMinimum, limits);
        item->Alto += item->Y - m;
        item->Y = m;
    } else if (bottom) {
        // The bottom is capped at the band's height less kMinimum, so the item's lower edge stays
        // inside the band unless Ctrl is held.
        const double m = rightEdge(oParent.mm(*bottom - bandTop), item->Y, oParent.mm(bandBottom - bandTop) - kMinimum,
                                   limits);
        item->Alto = m - item->Y + kMinimum;
    }
    // The item's geometry has changed, so the handles are re-placed from its new rectangle before
    // the canvas is told.
    Refresh();
    oParent.changed();
}

void QVImpresoHandlers::press(int handle, QPoint point)
{
    dragged_ = handle;
    // capture_ is the press offset inside the handle; later, point minus capture_ gives the
    // handle's top-left corner. Resetting last_ to zero makes a move back to the exact press point
    // do nothing.
    capture_ = point - handleRect(handle).topLeft();
    pressed_ = point;
    last_ = QPoint();
}

void QVImpresoHandlers::move(QPoint point, Qt::KeyboardModifiers keys)
{
    if (dragged_ < 0)
        return;
    const QPoint movement = point - pressed_;
    // A repeat of the last movement would resize to the same place, so it is skipped.
    if (movement == last_)
        return;
    last_ = movement;
    QPoint corner = point - capture_;
    if (oParent.lGrid)
        corner = QPoint(roundTo(corner.x(), oParent.nGridSize), roundTo(corner.y(), oParent.nGridSize));
    const Edges e = kEdges[size_t(dragged_)];
    // Only the edges this handle owns get a value. The Top handle, for example, passes just
    // corner.y as top, and SizeControl leaves the other edges alone.
    auto given = [](bool on, int v) { return on ? std::optional<int>(v) : std::nullopt; };
    SizeControl(given(e.left, corner.x()), given(e.top, corner.y()), given(e.right, corner.x()),
                given(e.bottom, corner.y()), keys);
}

void QVImpresoHandlers::release(QPoint point, Qt::KeyboardModifiers keys)
{
    // The release point is applied before the drag ends. Without a press, move does nothing.
    move(point, keys);
    dragged_ = -1;
}

}  // namespace lodrix
