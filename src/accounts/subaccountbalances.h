#pragma once
// A subaccount's balances, computed from the journal when shown: the
// opening entry, the rest of the year, and both together.

#include "platform/amount.h"
#include "platform/value.h"

#include <QString>

namespace lodrix {

class SqliteDataSource;

struct BalanceFigures {
    Amount debit;
    Amount credit;
    Amount balance;  // debit - credit for debit nature, else credit - debit
};

// The figures of two sums, the balance by the nature.
BalanceFigures balanceFigures(Amount debit, Amount credit, bool debitNature);
// The figures of a row of Sum(Debe),Sum(Haber), rounded to cents.
BalanceFigures balanceFigures(const Row& sums, bool debitNature);

struct SubaccountBalances {
    BalanceFigures inicial;    // lines of the opening entry "000000"
    BalanceFigures acumulado;  // lines of every later entry
    BalanceFigures actual;     // both
};

SubaccountBalances subaccountBalances(SqliteDataSource& db, const QString& code, bool debitNature);

}  // namespace lodrix
