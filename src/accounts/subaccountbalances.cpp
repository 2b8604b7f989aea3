/*
 * Sums a subaccount's journal lines in two parts, the opening entry and the entries after it, and
 * derives each debit, credit and balance by nature. The total is added up from the two parts
 * instead of queried.
 */
#include "accounts/subaccountbalances.h"

#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

const QString kOpeningEntry = QStringLiteral("000000");

BalanceFigures sums(SqliteDataSource& db, const QString& code, const QString& entryCondition, bool debitNature)
{
    // entryCondition completes "Asiento" to "Asiento=?" or "Asiento>?", and both are bound to the
    // opening entry's code.
    const Row row = db.QueryRow(QStringLiteral("SELECT Sum(Debe),Sum(Haber) FROM Diario WHERE Cuenta=? AND Asiento")
                                    + entryCondition,
                                {Value(code), Value(kOpeningEntry)});
    return balanceFigures(row, debitNature);
}

}  // namespace

BalanceFigures balanceFigures(Amount debit, Amount credit, bool debitNature)
{
    // Debit 100 and credit 30 give a balance of 70 for a debit nature and -70 for a credit one.
    return {debit, credit, debitNature ? debit - credit : credit - debit};
}

BalanceFigures balanceFigures(const Row& sums, bool debitNature)
{
    return balanceFigures(Amount::fromValue(sums.value(0)), Amount::fromValue(sums.value(1)), debitNature);
}

SubaccountBalances subaccountBalances(SqliteDataSource& db, const QString& code, bool debitNature)
{
    SubaccountBalances b;
    b.inicial = sums(db, code, QStringLiteral("=?"), debitNature);
    b.acumulado = sums(db, code, QStringLiteral(">?"), debitNature);
    // Lines whose entry compares below the opening code fall in neither sum, so none of the three
    // figures counts them.
    b.actual = balanceFigures(b.inicial.debit + b.acumulado.debit, b.inicial.credit + b.acumulado.credit, debitNature);
    return b;
}

}  // namespace lodrix
