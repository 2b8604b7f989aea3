/*
 * Tests PrincipalTimer. Its tick takes a Panel snapshot of the side panel and the pointer, and
 * returns whether to refresh the clock, whether to start the update check, and whether to narrow
 * or widen the panel.
 */
#include "app/principaltimer.h"

#include <gtest/gtest.h>

using namespace lodrix;

namespace {

// The snapshot has auto-hide on, an active window and a current tab, with the pointer at x 500,
// outside the panel. The panel is 200 wide when wide and 8 when narrowed.
PrincipalTimer::Panel outside(bool wide)
{
    PrincipalTimer::Panel p;
    p.autoHide = p.windowActive = p.tabCurrent = true;
    p.wide = wide;
    p.pointerX = 500;
    p.pointerY = 100;
    p.panelWidth = wide ? 200 : 8;
    p.panelHeight = 600;
    return p;
}

}  // namespace

TEST(PrincipalTimer, ClockRefreshesOnThe51stCallThenEvery51)
{
    PrincipalTimer timer;
    PrincipalTimer::Panel idle;
    int refreshes = 0;
    int updateChecks = 0;
    // Over 153 ticks the clock refreshes only at calls 51, 102 and 153, and the update check
    // starts exactly once.
    for (int call = 1; call <= 153; ++call) {
        const auto t = timer.tick(idle);
        if (t.refreshClock) {
            ++refreshes;
            EXPECT_TRUE(call == 51 || call == 102 || call == 153) << call;
        }
        updateChecks += t.startUpdateCheck;
    }
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(updateChecks, 1);
}

TEST(PrincipalTimer, PanelNarrowsAfterThreeTicksOutsideThenTwo)
{
    PrincipalTimer timer;
    using C = PrincipalTimer::PanelChange;
    // Three ticks outside the wide panel narrow it. A pointer at x 4, inside the 8-pixel strip,
    // widens it, and after that two ticks outside are enough to narrow it again.
    EXPECT_EQ(timer.tick(outside(true)).panel, C::None);
    EXPECT_EQ(timer.tick(outside(true)).panel, C::None);
    EXPECT_EQ(timer.tick(outside(true)).panel, C::Narrow);

    auto inStrip = outside(false);
    inStrip.pointerX = 4;
    EXPECT_EQ(timer.tick(inStrip).panel, C::Widen);
    EXPECT_EQ(timer.tick(outside(true)).panel, C::None);
    EXPECT_EQ(timer.tick(outside(true)).panel, C::Narrow);
}

TEST(PrincipalTimer, PanelStaysWithoutAutoHideAndWidensWithoutTabs)
{
    PrincipalTimer timer;
    auto p = outside(true);
    p.autoHide = false;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(timer.tick(p).panel, PrincipalTimer::PanelChange::None);
    auto noTab = outside(false);
    noTab.tabCurrent = false;
    EXPECT_EQ(timer.tick(noTab).panel, PrincipalTimer::PanelChange::Widen);
}
