#pragma once
// The return-347 marks of a subaccount's journal lines, set again after the
// subaccount's own mark changed.

#include <QString>

namespace lodrix {

class SqliteDataSource;

// Blanks the mark of every line of the subaccount; when `marked`, marks the
// lines an invoice's journal entry marks: the total line of each invoice
// whose customer or supplier is the subaccount. So clearing and setting the
// mark again leaves the lines as the invoices wrote them.
void updateJournal347Marks(SqliteDataSource& db, const QString& code, bool marked);

}  // namespace lodrix
