#pragma once
// The eight resize handles around the single selected item of the design
// canvas. Positions are canvas pixels from the page's top-left corner
// (scrolling left out); the canvas paints and hit-tests them.

#include <QPoint>
#include <QRect>
#include <Qt>
#include <array>
#include <optional>

namespace lodrix {

class DesignCanvasModel;
class QVImpresoItem;

class QVImpresoHandlers {
public:
    // oAsa1 to oAsa8.
    enum Handle { TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight, kHandles };
    static constexpr int kSize = 5;

    explicit QVImpresoHandlers(DesignCanvasModel& canvas) : oParent(canvas) {}

    DesignCanvasModel& oParent;
    QVImpresoItem* oControl = nullptr;

    bool lVisible() const { return visible_; }
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }

    // Places the handles on a rectangle of canvas pixels.
    void SetBounds(int left, int top, int width, int height);
    QRect bounds() const { return bounds_; }
    QRect handleRect(int handle) const;
    // The visible handle under the point, or -1.
    int handleAt(QPoint point) const;
    static Qt::CursorShape cursor(int handle);

    // The item becomes the control (null keeps the current one); the handles
    // show only while it is the one item selected.
    void SetControl(QVImpresoItem* item = nullptr);
    void Refresh() { SetControl(); }
    void clearControl() { oControl = nullptr; visible_ = false; }

    // Moves the given edges of the control to canvas pixels, in millimetres
    // at the canvas zoom; Ctrl lifts the band's and page's limits, but an
    // item never gets narrower or lower than 1.5 mm.
    void SizeControl(std::optional<int> left, std::optional<int> top, std::optional<int> right,
                     std::optional<int> bottom, Qt::KeyboardModifiers keys);

    // A drag of one handle: the press point inside the handle is kept, so
    // the handle's top-left corner is the dragged position.
    bool dragging() const { return dragged_ >= 0; }
    void press(int handle, QPoint point);
    void move(QPoint point, Qt::KeyboardModifiers keys);
    void release(QPoint point, Qt::KeyboardModifiers keys);

private:
    QRect bounds_;
    std::array<QPoint, kHandles> places_{};
    bool visible_ = false;
    int dragged_ = -1;
    QPoint capture_;
    QPoint pressed_;
    QPoint last_;
};

}  // namespace lodrix
