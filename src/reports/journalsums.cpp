#include "reports/journalsums.h"

#include "platform/sqlitedatasource.h"

namespace lodrix {

void LineCondition::add(const QString& clause, const ValueList& values)
{
    text += (text.isEmpty() ? QString() : QStringLiteral(" AND ")) + clause;
    params += values;
}

LineCondition periodCondition(const QDate& from, const QDate& to, const QDate& yearFrom, const QDate& yearTo)
{
    LineCondition condition;
    condition.wholeJournal = yearFrom.isValid() && yearTo.isValid() && (!from.isValid() || from <= yearFrom)
                             && (!to.isValid() || to >= yearTo);
    if (from.isValid())
        condition.add(QStringLiteral("Fecha>=?"), {Value(from)});
    if (to.isValid())
        condition.add(QStringLiteral("Fecha<=?"), {Value(to)});
    return condition;
}

Amount amountOf(const Value& value)
{
    return Amount::fromValue(value);
}

QList<SubaccountSums> sumsPerSubaccount(SqliteDataSource& db, const LineCondition& condition, const QString& table)
{
    QList<SubaccountSums> sums;
    Statement query(db,
                    QStringLiteral("SELECT Cuenta,Sum(Debe),Sum(Haber) FROM ") + table
                        + (condition.wholeJournal ? QStringLiteral(" NOT INDEXED") : QString()) + condition.where()
                        + QStringLiteral(" GROUP BY Cuenta ORDER BY Cuenta"),
                    condition.params);
    while (query.step())
        sums.append({query.value(0).toText().trimmed(), amountOf(query.value(1)), amountOf(query.value(2)), {}, {}});
    return sums;
}

}  // namespace lodrix
