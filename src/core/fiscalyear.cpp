/*
 * Builds a fiscal year from its first day, read from the company's Config table.
 */
#include "core/fiscalyear.h"

#include "platform/sqlitedatasource.h"

namespace lodrix {

FiscalYear FiscalYear::startingOn(const QDate& firstDay)
{
    if (!firstDay.isValid())
        return {};
    return {firstDay, QDate(firstDay.year(), 12, 31)};
}

FiscalYear FiscalYear::of(SqliteDataSource& db)
{
    // A null Min(Fecha) converts to an invalid date, giving invalid bounds.
    return startingOn(db.QueryValue(QStringLiteral("SELECT Min(Fecha) FROM Config")).toDate());
}

}  // namespace lodrix
