/*
 * Turns the stock dialog's lines into the regularization entry, one entry line per stock line and
 * in the same order, and posts it.
 */
#include "lifecycle/yearend.h"

#include "reports/existencias.h"

namespace lodrix {

QString YearEndClosing::postStockRegularization(const QList<StockEntryLine>& lines)
{
    begin(YearEndStep::Regularizacion);
    YearEndLines entry;
    for (const StockEntryLine& l : lines)
        entry.append({l.cuenta, l.dh, l.concepto, l.debe, l.haber});
    return post(YearEndStep::Regularizacion, entry);
}

}  // namespace lodrix
