#pragma once
// The summarized journal: the year as at most fifteen synthetic entries (the
// opening entry, one summary per month, the profit-and-loss entry and the
// closing entry), the amounts grouped per account of level 3, 4, 6 or per
// subaccount (10).

#include "platform/amount.h"

#include <QList>
#include <QString>
#include <functional>

namespace lodrix {

class ListingSink;
class Progress;
class TEMPRESA;

struct SummaryRow {
    QString code;
    QString title;
    Amount debe;
    Amount haber;
};

struct SummaryStep {
    QString title;
    QList<SummaryRow> rows;
};

// The steps that have rows; throws Error when a statement fails. The
// progress counts the fifteen steps.
QList<SummaryStep> computeJournalSummary(TEMPRESA& company, int nivel, Progress& progress);

struct SummaryTotals {
    int entries = 0;
    Amount debe;
    Amount haber;
};

// Each step as an entry with its total, then "Total diario" (not after a
// cancel). Stops starting entries once pastLastPage answers true.
SummaryTotals writeJournalSummary(ListingSink& sink, const QList<SummaryStep>& steps, int nivel, Progress& progress,
                                  const std::function<bool()>& pastLastPage = {});

}  // namespace lodrix
