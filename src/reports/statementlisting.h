#pragma once
// The listing of the statement shown in the statement window: its heading,
// the previous balance when there is one, every line with its running
// balance and the footer's totals.

#include <QDate>
#include <QString>

namespace lodrix {

class ListingSink;
class Progress;
struct AccountStatement;

// "Extracto  (Del " + from + " al " + to + ")".
QString statementListingTitle(const QDate& from, const QDate& to);

// Writes the columns and the statement; stops, without the total, when the
// progress is cancelled. Answers the number of lines written.
qint64 writeStatementListing(ListingSink& sink, const AccountStatement& statement, Progress& progress);

}  // namespace lodrix
