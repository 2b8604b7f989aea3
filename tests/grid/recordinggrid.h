#pragma once
// A grid without a window that writes down its events and beeps, so tests
// can check what happened and in which order.

#include "grid/xeditbrowse.h"

#include <QStringList>

namespace lodrix::test {

class RecordingGrid : public XEditBrowse {
public:
    explicit RecordingGrid(int scale = 100) : XEditBrowse(scale)
    {
        OnNoData = [this](XEditBrowse&) { log << QStringLiteral("OnNoData"); };
        OnEditing = [this](XEditBrowse&, int n) { log << QStringLiteral("OnEditing(%1)").arg(n); };
        OnSaved = [this](XEditBrowse&, int n) { log << QStringLiteral("OnSaved(%1)").arg(n); };
        OnEditEnd = [this](XEditBrowse&) { log << QStringLiteral("OnEditEnd"); };
        OnDeleted = [this](XEditBrowse&) { log << QStringLiteral("OnDeleted"); };
    }

    // Rows of two cells: a code and an amount.
    static GridRows rows(int count)
    {
        GridRows rows;
        for (int i = 1; i <= count; ++i)
            rows << GridRow{Value(QStringLiteral("C%1").arg(i)), Value(i * 10)};
        return rows;
    }

    void addTwoColumns()
    {
        AddCol(1, {}, QStringLiteral("Código"), 80);
        AddCol(2, QStringLiteral("@EZ ##,###.##"), QStringLiteral("Importe"), 100);
    }

    // Delivers the keys the grid posted itself, as the event loop would.
    void deliverPostedKeys() { runPostedKeys(); }
    // A Down press already waiting in the queue.
    void queueDownKey() { postDownKey(); }

    QStringList log;
    int beeps = 0;
    // The first row each whole refresh found.
    QList<int> wholeRefreshes;

protected:
    void Beep() override { ++beeps; }
    void Refresh(bool whole) override
    {
        if (whole)
            wholeRefreshes << nFirstRow();
    }
};

}  // namespace lodrix::test
