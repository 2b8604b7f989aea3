#include "app/principaltimer.h"

namespace lodrix {

PrincipalTimer::Tick PrincipalTimer::tick(const Panel& panel)
{
    Tick t;
    t.panel = sidePanel(panel);
    // The clock refreshes on the 51st call and every 51 calls after that.
    if (statusTicks_++ >= 50) {
        statusTicks_ = 0;
        t.refreshClock = true;
        t.startUpdateCheck = updateCheckPending_;
        updateCheckPending_ = false;
    }
    return t;
}

// The hide delay is not reset when the pointer comes back, so excursions
// add up: the first narrowing takes three ticks outside, each later one two.
PrincipalTimer::PanelChange PrincipalTimer::sidePanel(const Panel& p)
{
    if (!p.autoHide || !p.windowActive)
        return PanelChange::None;
    if (!p.tabCurrent)
        return p.wide ? PanelChange::None : PanelChange::Widen;
    if (p.wide && p.pointerX > p.panelWidth) {
        if (hideDelay_-- == 0) {
            hideDelay_ = 1;
            return PanelChange::Narrow;
        }
        return PanelChange::None;
    }
    if (!p.wide && p.pointerX >= 0 && p.pointerX <= kNarrowWidth && p.pointerY >= 0 && p.pointerY <= p.panelHeight)
        return PanelChange::Widen;
    return PanelChange::None;
}

}  // namespace lodrix
