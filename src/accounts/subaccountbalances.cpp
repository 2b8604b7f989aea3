#include "accounts/subaccountbalances.h"

#include "platform/amounts.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

const QString kOpeningEntry = QStringLiteral("000000");

BalanceFigures sums(SqliteDataSource& db, const QString& code, const QString& entryCondition, bool debitNature)
{
    const Row row = db.QueryRow(QStringLiteral("SELECT Sum(Debe),Sum(Haber) FROM Diario WHERE Cuenta=? AND Asiento")
                                    + entryCondition,
                                {Value(code), Value(kOpeningEntry)});
    return balanceFigures(row.value(0).toNumber(), row.value(1).toNumber(), debitNature);
}

}  // namespace

BalanceFigures balanceFigures(double debit, double credit, bool debitNature)
{
    const qint64 debitCents = toCents(debit);
    const qint64 creditCents = toCents(credit);
    const qint64 balance = debitNature ? debitCents - creditCents : creditCents - debitCents;
    return {fromCents(debitCents), fromCents(creditCents), fromCents(balance)};
}

SubaccountBalances subaccountBalances(SqliteDataSource& db, const QString& code, bool debitNature)
{
    SubaccountBalances b;
    b.inicial = sums(db, code, QStringLiteral("=?"), debitNature);
    b.acumulado = sums(db, code, QStringLiteral(">?"), debitNature);
    b.actual = balanceFigures(b.inicial.debit + b.acumulado.debit, b.inicial.credit + b.acumulado.credit, debitNature);
    return b;
}

}  // namespace lodrix
