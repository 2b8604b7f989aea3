#pragma once
// The settings row remembers the entries the year-end generated. When one of
// them is emptied or deleted its reference is cleared, and a depreciation
// entry also returns its schedule rows to "not posted".

#include "platform/value.h"

#include <QDate>
#include <QString>

namespace lodrix {

class SqliteDataSource;
class TEMPRESA;

// Sets the accumulated depreciation of the assets the condition selects
// (a condition on Inmovilizado, its values bound) to the sum of their
// posted schedule rows, and their pending depreciation to initial -
// residual - accumulated; the year-end runs it after posting the schedule.
void recomputeAssetTotals(SqliteDataSource& db, const QString& condition, const ValueList& params = {});

// Inside the caller's transaction; nothing when the entry is not one of them.
void clearYearEndReference(TEMPRESA& company, const QDate& fecha, const QString& asiento);

}  // namespace lodrix
