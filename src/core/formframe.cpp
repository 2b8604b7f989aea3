/*
 * Frame logic for the dialogs' own frame, with no drawing: which forms qualify, sizes per scale,
 * hit testing, caption-button state and placement on a monitor. FrameMetrics::hitTest yields the
 * FrameHit that FrameButtons takes through hover, press and release.
 */
#include "core/formframe.h"

namespace lodrix {

bool qualifiesForOwnFrame(FormBorder borderStyle, bool errorForm, bool minimizeBox, bool maximizeBox)
{
    return (borderStyle == FormBorder::Dialog && !errorForm) || (!minimizeBox && !maximizeBox);
}

FrameMetrics FrameMetrics::forScale(int scale, bool sizeable, bool topMargin)
{
    FrameMetrics m;
    // Only two sizes exist: below 125 the defaults 30 and 55 stay; from 125 up it is 38 and 73.
    if (scale >= 125) {
        m.captionHeight = 38;
        m.iconHeight = 73;
    }
    m.sizeable = sizeable;
    m.topMargin = topMargin;
    return m;
}

QMargins FrameMetrics::clientMargins() const
{
    const int side = sizeable ? 8 : 4;
    // Example: sizeable with topMargin at scale 125 gives 8, 43, 8, 8; without topMargin the top
    // is iconHeight.
    return {side, topMargin ? captionHeight + 5 : iconHeight, side, side};
}

FrameHit FrameMetrics::hitTest(int x, int y, int width, int height, bool closeBox) const
{
    // The caption band is tested first, so its top corners never resize; the leftmost 32 pixels
    // open the system menu.
    if (y <= captionHeight) {
        if (x <= 32)
            return htSysMenu;
        if (y > 2 && y < captionHeight - 6 && x < width - 2) {
            // For width 400: x 376 to 397 is close, 353 to 374 help, and x 375 falls through to
            // caption.
            if (x > width - 25)
                return closeBox ? htCloseButton : htCaption;
            if (x > width - 48 && x < width - 25)
                return htHelpButton;
        }
        return htCaption;
    }
    if (sizeable) {
        // Bottom is tested before the sides, so 8-pixel corners resolve to diagonal resizing.
        if (y >= height - 8)
            return x <= 8 ? htBottomLeft : x >= width - 8 ? htBottomRight : htBottom;
        if (x <= 8)
            return htLeft;
        if (x >= width - 8)
            return htRight;
    }
    return htClient;
}

bool FrameButtons::hover(FrameHit hit)
{
    const bool closeHot = hit == htCloseButton;
    const bool helpHot = hit == htHelpButton;
    const bool changed = closeHot != lCloseHot || helpHot != lHelpHot;
    lCloseHot = closeHot;
    lHelpHot = helpHot;
    return changed;
}

FrameAction FrameButtons::press(FrameHit hit)
{
    if (hit == htCloseButton)
        lClosing = true;
    else if (hit == htHelpButton && lHelpIcon)
        lHelping = true;
    else if (hit == htSysMenu)
        return FrameAction::SystemMenu;
    return FrameAction::None;
}

FrameAction FrameButtons::release(FrameHit hit)
{
    FrameAction action = FrameAction::None;
    if (hit == htCloseButton && lClosing)
        action = FrameAction::Close;
    else if (hit == htHelpButton && lHelping)
        action = FrameAction::Help;
    // Clearing the hot flags too makes the next hover over a button report a change.
    lClosing = lCloseHot = lHelping = lHelpHot = false;
    return action;
}

QPoint placeOnMonitor(const QRect& form, const QRect& area, bool addAreaOrigin)
{
    QRect r = form;
    if (addAreaOrigin)
        r.translate(area.topLeft());
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    // Top is adjusted last, so a form taller than the area keeps its top inside.
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r.topLeft();
}

}  // namespace lodrix
