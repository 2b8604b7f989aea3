#pragma once
// The levels of the chart of accounts: codes of 1, 2, 3, 4 or 6 digits.

#include <QString>

namespace lodrix {

// The parent of an account: for a 6-digit code its first 4 digits, else the
// code without its last digit; "" for a group (1 digit).
QString parentAccountCode(const QString& code);

}  // namespace lodrix
