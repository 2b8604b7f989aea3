/*
 * Each call builds a temporary books::Books over a local NoAudit and forwards to its method of the
 * same name.
 */
#include "journal/linenumbers.h"

#include "books/books.h"

#include <QDate>

namespace lodrix {

void moveLinePointers(SqliteDataSource& db, const QDate& fecha, const QString& asiento, const QString& from,
                      const QString& to)
{
    books::NoAudit none;
    books::Books(db, none).moveLinePointers({fecha, asiento}, from, to);
}

QString nextEntryNumber(SqliteDataSource& db, const QDate& fecha)
{
    books::NoAudit none;
    return books::Books(db, none).nextEntryNumber(fecha);
}

}  // namespace lodrix
