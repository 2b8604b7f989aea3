#pragma once
// The bills portfolio without its window: which bills the list shows, the
// search, the duplicate check of the bill form, deleting a bill with the
// mark of its journal line, and removing the paid mark.

#include "accounts/listsearch.h"
#include "books/bookrecords.h"
#include "books/readversion.h"

#include <QDate>
#include <QString>

#include <optional>

namespace lodrix {

class SqliteDataSource;
class TEMPRESA;

// The list's statement, filtered by carteraWhere and ordered by carteraOrder.
QString carteraStatement(const QString& where, const QString& order);
// The bills of kind `cTipo` ("C" or "P"), only those not paid when asked; no
// bill before a kind is chosen. A bill whose paid mark has no value is pending.
QString carteraWhere(const QString& cTipo, bool soloPendientes);
// The order of the list sorted by a column's field: the field, then the
// document number (the document number alone).
QString carteraOrder(const QString& field);

// "Búsqueda avanzada" of the portfolio.
struct CarteraSearchFields {
    QDate desdeVto;
    QDate hastaVto;
    QChar tipoEfecto;  // one of "RGPTLO"; null for "Todos"
    QString concepto;
    QString sujeto;  // in the subject's code or title
};
// The filled fields only, joined with " AND ", over the Cartera table.
SqlCondition carteraSearchCondition(const CarteraSearchFields& fields);

// The bill stored under that row id; when none, rowId 0 and dated today as a
// new bill is.
books::Bill loadBill(SqliteDataSource& db, qint64 rowId);
// Whether another bill than `exceptRowId` has that kind, date, document
// number and bill number.
bool billExists(SqliteDataSource& db, const QString& tipo, const QDate& fecha, const QString& numDoc,
                const QString& nEfecto, qint64 exceptRowId = 0);

// Deletes the bill in one transaction with its log line and "Del" audit row;
// the journal line it hangs on loses its bill mark when it really carries
// this bill. False, nothing changed, after an error (reported), or when
// another workstation changed the bill since `read` (said).
bool deleteBillFromPortfolio(TEMPRESA& company, qint64 rowId, const books::ReadVersion& read);

// Leaves a paid bill pending again in one transaction with its log line and
// audit row; needs the right "Cartera". False when nothing was changed (a
// bill another workstation changed since `read`, when given, included).
bool quitarMarcaPagado(TEMPRESA& company, qint64 rowId, const std::optional<books::ReadVersion>& read);

}  // namespace lodrix
