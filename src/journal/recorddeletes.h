#pragma once
// Deleting one invoice of the VAT books or one bill of the portfolio inside
// the caller's transaction, with its "Del" audit row.

#include "platform/value.h"

#include <QDate>
#include <QString>

namespace lodrix {

class TEMPRESA;

// Deletes the invoice with that key (and, for a cash-basis invoice, its
// payments first). False after a database error, which is reported; the
// caller rolls its transaction back.
bool DELETELIBROIVA(TEMPRESA& company, const QString& tipo, const QDate& fecha, const QString& numDoc,
                    const QString& registro);
// Deletes the bill with that key; false after a database error.
bool DELETECARTERA(TEMPRESA& company, const QString& tipo, const QDate& fecha, const QString& numDoc,
                   const QString& nEfecto);

// The same by row id, through the books; they throw on a database error or
// a missing row.
void deleteLibroIvaRow(TEMPRESA& company, qint64 rowId);
void deleteCarteraRow(TEMPRESA& company, qint64 rowId);

}  // namespace lodrix
