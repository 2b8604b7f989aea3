/*
 * Builds the advanced-search condition from the filled fields and turns its result into 1-based
 * positions in the already-open list. ListSearch then hands those positions out one at a time.
 * firstRowFrom finds the row for a typed character by scanning without regard to case.
 */
#include "accounts/listsearch.h"

#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"

#include <QSet>
#include <QStringList>

namespace lodrix {

SqlCondition searchCondition(const ListSearchFields& fields)
{
    QStringList parts;
    ValueList params;
    // Each filled field adds one term and one bound value together, so parts and params stay
    // aligned with the "?" placeholders in the joined text.
    const auto add = [&](const QString& text, const QString& part, const QString& value) {
        if (text.isEmpty())
            return;
        parts << part;
        params << Value(value);
    };
    // Code bounds compare as text, so a lower bound of "43" includes "4300001".
    add(fields.fromCode.trimmed(), fields.codeColumn + QStringLiteral(">=?"), fields.fromCode.trimmed());
    add(fields.toCode.trimmed(), fields.codeColumn + QStringLiteral("<=?"), fields.toCode.trimmed());
    const QString textLike = QStringLiteral("Upper(") + fields.textColumn + QStringLiteral(") LIKE ? ESCAPE '\\'");
    // The typed texts are taken literally: "%" and "_" are no wildcards.
    add(fields.titleBegins, textLike,
        likeLiteral(fields.titleBegins.toUpper()) + u'%');
    add(fields.titleContains, textLike,
        u'%' + likeLiteral(fields.titleContains.toUpper()) + u'%');
    return {parts.join(QStringLiteral(" AND ")), params};
}

bool ListSearch::run(SqliteDataSource& db, const SqliteDataset& rows, const SqlCondition& condition)
{
    clear();
    QSet<qint64> matching;
    // The query selects matching RowIds from the whole table. Only rows present in the dataset are
    // kept, in dataset order, so the matches follow the list's sort rather than the query's.
    for (const Row& row : db.QueryArray(QStringLiteral("SELECT RowId FROM ") + rows.TableName()
                                            + QStringLiteral(" WHERE ") + condition.text,
                                        condition.params))
        matching.insert(row.value(0).toInt());
    for (int i = 0; i < rows.RecCount(); ++i)
        if (matching.contains(rows.rowIdAt(i)))
            matches_ << i + 1;
    // The earlier matches were cleared at the start, so a run that matches nothing leaves next()
    // returning 0.
    return !matches_.isEmpty();
}

int ListSearch::next()
{
    // reached_ advances only when a match is returned.
    return hasMore() ? matches_[reached_++] : 0;
}

int firstRowFrom(const SqliteDataset& rows, const QString& field, QChar typed)
{
    const int index = rows.FieldPos(field);
    if (index < 0)
        return 0;
    const QString from = QString(typed).toUpper();
    // The scan relies on the list being sorted by this field. Otherwise, the first row at or after
    // the letter need not be the nearest one.
    for (int i = 0; i < rows.RecCount(); ++i)
        if (rows.rowAt(i).value(index).toText().toUpper() >= from)
            return i + 1;
    return 0;
}

}  // namespace lodrix
