#pragma once
// A subaccount's balances, computed from the journal when shown: the
// opening entry, the rest of the year, and both together.

#include <QString>

namespace lodrix {

class SqliteDataSource;

struct BalanceFigures {
    double debit = 0;
    double credit = 0;
    double balance = 0;  // debit - credit for debit nature, else credit - debit
};

// The figures of two sums, rounded to cents, the balance by the nature.
BalanceFigures balanceFigures(double debit, double credit, bool debitNature);

struct SubaccountBalances {
    BalanceFigures inicial;    // lines of the opening entry "000000"
    BalanceFigures acumulado;  // lines of every later entry
    BalanceFigures actual;     // both
};

SubaccountBalances subaccountBalances(SqliteDataSource& db, const QString& code, bool debitNature);

}  // namespace lodrix
