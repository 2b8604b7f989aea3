#pragma once
// Invoices and bills the year-end carried over from the previous fiscal
// year keep pointing at their entry there, dated before this company's
// first day: this file's journal does not hold their lines, and their
// amounts, parties and keys were posted in that year's books.

#include <QDate>
#include <QString>

namespace lodrix {

// Whether a row posted on `fAsiento` came from the year before the one
// that begins on `firstDay`. A row not posted, or a file without a first
// day, carries nothing over.
bool isCarriedOver(const QDate& fAsiento, const QDate& firstDay);

// The opposite as an SQL condition on the entry-date column named (for
// example "L.FAsiento"): the rows posted in this file's own journal or not
// posted at all. The first day is its one parameter.
QString postedHereCondition(const QString& fAsientoColumn);

}  // namespace lodrix
