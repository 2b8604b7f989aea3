#pragma once
// The exit checks of the code of a new account or subaccount: whether the
// code may be used and the nature it starts with, without the form.

#include <QString>

namespace lodrix {

class SqliteDataSource;

struct NewCodeCheck {
    bool accepted = false;
    QString message;  // why it was refused; empty: refused without a message
    QString code;     // the code checked (a subaccount's expanded to 10 digits)
    QString nature;   // "D" or "H" once accepted: the parent account's
};

// An account of 1, 2, 3, 4 or 6 digits, new, whose parent exists. A group
// has no parent, so it is refused: groups come from the reference charts.
NewCodeCheck checkNewAccountCode(SqliteDataSource& db, const QString& typed);

// A subaccount, expanded as typed codes are, new, whose first 6, 4 or 3
// digits are an account.
NewCodeCheck checkNewSubaccountCode(SqliteDataSource& db, const QString& typed);

// The nature of the account a subaccount belongs to: its first 6, else 4,
// else 3 digits; "" when none of them is an account.
QString subaccountNature(SqliteDataSource& db, const QString& code);

}  // namespace lodrix
