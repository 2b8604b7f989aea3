#pragma once
// The settings row remembers the entries the year-end generated. When one of
// them is emptied or deleted its reference is cleared, and a depreciation
// entry also returns its schedule rows to "not posted".

#include <QDate>
#include <QString>

namespace lodrix {

class TEMPRESA;

// Inside the caller's transaction; nothing when the entry is not one of them.
void clearYearEndReference(TEMPRESA& company, const QDate& fecha, const QString& asiento);

}  // namespace lodrix
