#pragma once
// The whole closing and opening as its window runs it: the eight steps
// chosen, preset from the settings row, run in order with their progress
// lines; the question and the refusals are returned to the window.

#include "lifecycle/yearend.h"
#include "platform/outcome.h"

#include <array>
#include <functional>

namespace lodrix {

struct StockEntryLine;

struct YearEndChoices {
    std::array<bool, 8> checked{};

    bool has(YearEndStep step) const { return checked[std::size_t(step)]; }
    void set(YearEndStep step, bool on) { checked[std::size_t(step)] = on; }
    QList<YearEndStep> steps() const;
};

// The choices the window starts with: the entries already written and the
// next company already made are left out.
YearEndChoices presetYearEndSteps(TEMPRESA& company);

struct YearEndRunHooks {
    YearEndClosing::Progress progress;
    // The stock dialog in year-end mode: the regularization's lines.
    std::function<QList<StockEntryLine>(TEMPRESA&)> stockLines;
};

// Runs the checked steps, once the warning that a step runs again is
// answered. Refused when it stopped early: a setting missing (with its
// text), the question declined, the removal of the old entries failed or an
// error was abandoned. The next company is closed at the end either way, and
// the closed company is the active one.
Outcome runYearEnd(TEMPRESA& company, const YearEndChoices& choices, const YearEndRunHooks& hooks,
                   const Answers& answers = {});

}  // namespace lodrix
