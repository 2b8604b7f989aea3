#pragma once
// The dialogs' own frame as logic: which forms get it, its measures at a
// display scale, what lies under the pointer, the caption buttons' states
// and where a form is placed on the monitors. TForm draws and routes it.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <optional>

namespace lodrix {

// What the pointer is over (the codes of the window system's hit test).
enum FrameHit {
    htClient = 1,
    htCaption = 2,
    htSysMenu = 3,
    htLeft = 10,
    htRight = 11,
    htBottom = 15,
    htBottomLeft = 16,
    htBottomRight = 17,
    htCloseButton = 18,
    htHelpButton = 100,
};

// Border styles of a form.
enum class FormBorder { None = 0, Single = 1, Sizeable = 2, Dialog = 3, ToolWindow = 4, SizeToolWin = 5 };

// Dialogs get the own frame, and so does any form without a minimise and a
// maximise box; the error window with either box keeps the system's.
bool qualifiesForOwnFrame(FormBorder borderStyle, bool errorForm, bool minimizeBox, bool maximizeBox);

struct FrameMetrics {
    int captionHeight = 30;
    int iconHeight = 55;  // the frame's top part, icon included
    bool sizeable = false;
    bool topMargin = false;  // the client area carries a band for a header or toolbar

    static FrameMetrics forScale(int scale, bool sizeable, bool topMargin = false);
    bool large() const { return captionHeight > 30; }
    // Where the client area starts inside the window.
    QMargins clientMargins() const;
    // Width of the border strips painted in the form's background.
    int borderStrip() const { return sizeable ? 7 : 3; }
    // x, y relative to the window's top-left corner.
    FrameHit hitTest(int x, int y, int width, int height, bool closeBox) const;
    // Where the caption buttons are drawn.
    QPoint closeButtonAt(int width) const { return {width - 25, (captionHeight - 30) / 2 + 2}; }
    QPoint helpButtonAt(int width) const { return {width - 48, (captionHeight - 30) / 2 + 2}; }
};

enum class FrameAction { None, Close, Help, SystemMenu };

// The caption buttons: idle, hot under the pointer, pressed; a release acts
// only over the button that was pressed, and every release ends the press.
class FrameButtons {
public:
    bool lHelpIcon = true;
    bool lClosing = false;
    bool lCloseHot = false;
    bool lHelping = false;
    bool lHelpHot = false;

    // The pointer moved over `hit`; true when a button's look changed.
    bool hover(FrameHit hit);
    FrameAction press(FrameHit hit);
    FrameAction release(FrameHit hit);
    // The pointer left the window.
    bool leave() { return hover(htClient); }
};

// The form's top-left corner before it is shown. When the form has to move
// onto its parent's monitor (that monitor being neither the primary one nor
// the form's own), the monitor's origin is added to its position; then it
// moves left and up so its right and bottom edges lie inside the area,
// never above the area's top.
QPoint placeOnMonitor(const QRect& form, const QRect& area, bool addAreaOrigin);

}  // namespace lodrix
