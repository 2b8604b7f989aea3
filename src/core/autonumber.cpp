#include "core/autonumber.h"

#include "platform/sqlitedatasource.h"

namespace lodrix {

const QString kGapQuestion = QStringLiteral(
    "No se puede asignar un número automáticamente.\r\n\r\n¿Desea buscar automáticamente un hueco en la\r\n"
    "numeración?\r\n\r\nNota: Si no lo hace, el registro se eliminará.");

namespace {

QString zeroFilled(qint64 number, int length)
{
    return QString::number(number).rightJustified(length, QLatin1Char('0'));
}

}  // namespace

bool asksForNumber(const QString& value)
{
    return !value.isEmpty() && value.count(QLatin1Char('?')) == value.size();
}

// Keys are compared as numbers among the keys of the field's length made of
// digits only. The topmost run of consecutive numbers starts at the highest
// number whose predecessor is not a key; the answer is one above the
// highest key below that start (1 when there is none).
std::optional<qint64> lowestFreeBelowTopRun(SqliteDataSource& db, const QString& table, const QString& keyField,
                                            int length)
{
    const QString sql =
        QStringLiteral("WITH k(n) AS (SELECT DISTINCT CAST(%1 AS INTEGER) FROM %2 WHERE length(%1)=? AND %1 NOT GLOB "
                       "'*[^0-9]*' AND CAST(%1 AS INTEGER)>=1), "
                       "top(s) AS (SELECT max(n) FROM k a WHERE NOT EXISTS (SELECT 1 FROM k b WHERE b.n=a.n-1)) "
                       "SELECT CASE WHEN (SELECT s FROM top) IS NULL OR (SELECT s FROM top)<=1 THEN NULL "
                       "ELSE coalesce((SELECT max(n) FROM k WHERE n<(SELECT s FROM top)),0)+1 END")
            .arg(keyField, table);
    const Value free = db.QueryValue(sql, {}, {Value(length)});
    if (free.isNil())
        return std::nullopt;
    return free.toInt();
}

namespace {

QString highestKey(SqliteDataSource& db, const QString& table, const QString& keyField)
{
    return db.QueryValue(QStringLiteral("SELECT Max( %1 ) FROM %2").arg(keyField, table)).toText();
}

bool isTop(const QString& highest, int length)
{
    return !highest.isEmpty() && highest >= QString(length, QLatin1Char('9'));
}

}  // namespace

bool numberingIsFull(SqliteDataSource& db, const QString& table, const QString& keyField, int length)
{
    return isTop(highestKey(db, table, keyField), length);
}

std::optional<QString> automaticKey(SqliteDataSource& db, const QString& table, const QString& keyField, int length,
                                    bool gapSearch)
{
    const QString highest = highestKey(db, table, keyField);
    if (highest.isEmpty())
        return zeroFilled(1, length);
    if (!isTop(highest, length))
        return zeroFilled(Value(highest).toInt() + 1, length);
    if (!gapSearch)
        return std::nullopt;
    const auto free = lowestFreeBelowTopRun(db, table, keyField, length);
    if (!free)
        return std::nullopt;
    return zeroFilled(*free, length);
}

}  // namespace lodrix
