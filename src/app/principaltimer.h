#pragma once
// What the main window's 200 ms timer decides on each tick, apart from the
// window: whether the side panel narrows or widens, and when the date and
// time are refreshed (the first refresh also starts the update check).

namespace lodrix {

class PrincipalTimer {
public:
    struct Panel {
        bool autoHide = false;       // the workstation hides the side panel
        bool windowActive = false;
        bool tabCurrent = false;     // the first task group is visible
        bool wide = true;
        int pointerX = 0;            // relative to the side panel
        int pointerY = 0;
        int panelWidth = 200;
        int panelHeight = 0;
    };
    enum class PanelChange { None, Narrow, Widen };
    struct Tick {
        PanelChange panel = PanelChange::None;
        bool refreshClock = false;
        bool startUpdateCheck = false;
    };

    static constexpr int kNarrowWidth = 8;
    static constexpr int kWideWidth = 200;

    Tick tick(const Panel& panel);

private:
    PanelChange sidePanel(const Panel& panel);

    int statusTicks_ = 0;
    int hideDelay_ = 2;
    bool updateCheckPending_ = true;
};

}  // namespace lodrix
