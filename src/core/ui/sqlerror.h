#pragma once
// The database-error window: a caught database error (OSQLERROR) is shown
// with its statement in the "Error SQL" window and added to "ErrorSql.log";
// any other error goes to the general error handler. The caller, not
// SQLERROR, rolls its transaction back.

#include <QDateTime>
#include <QString>

namespace lodrix {

class Error;

// Shows and logs OSQLERROR(); nothing when there is none.
void SQLERROR();

// The full text, as "ErrorSql.log" keeps it. The place is the innermost
// procedure of the error's stack, or the caller's procedure when the stack
// is empty.
QString sqlErrorMessage(const Error& error, const QString& callerProcedure);
// The window's text: for damage, a full disk, a file moved away, a failing
// disk or a refused write, what happened in the user's words, without
// SQLite's message or the statement (the log keeps them); else the full text.
QString sqlErrorWindowText(const Error& error, const QString& callerProcedure);
// The block "ErrorSql.log" gets for a message shown at a moment.
QString sqlErrorLogBlock(const QString& message, const QDateTime& when);

}  // namespace lodrix
