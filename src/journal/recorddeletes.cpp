#include "journal/recorddeletes.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "platform/error.h"

namespace lodrix {

namespace {

qint64 rowIdByKey(SqliteDataSource& db, const QString& table, const QString& lastKeyColumn, const QString& tipo,
                  const QDate& fecha, const QString& numDoc, const QString& lastKey)
{
    return db
        .QueryValue(QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" WHERE Tipo=? AND Fecha=? AND "
                                                                                  "NumDoc=? AND ")
                        + lastKeyColumn + QStringLiteral("=?"),
                    Value(0), {Value(tipo), Value(fecha), Value(numDoc), Value(lastKey)})
        .toInt();
}

template <class Delete>
bool reported(Delete&& deleteIt)
{
    try {
        deleteIt();
        return true;
    } catch (const Error& e) {
        reportSqlError(e);
        return false;
    }
}

}  // namespace

void deleteLibroIvaRow(TEMPRESA& company, qint64 rowId)
{
    books::Books(company).deleteInvoice(rowId);
}

void deleteCarteraRow(TEMPRESA& company, qint64 rowId)
{
    books::Books(company).deleteBill(rowId);
}

bool DELETELIBROIVA(TEMPRESA& company, const QString& tipo, const QDate& fecha, const QString& numDoc,
                    const QString& registro)
{
    return reported([&] {
        deleteLibroIvaRow(company, rowIdByKey(*company.database(), QStringLiteral("LibroIva"),
                                              QStringLiteral("Registro"), tipo, fecha, numDoc, registro));
    });
}

bool DELETECARTERA(TEMPRESA& company, const QString& tipo, const QDate& fecha, const QString& numDoc,
                   const QString& nEfecto)
{
    return reported([&] {
        deleteCarteraRow(company, rowIdByKey(*company.database(), QStringLiteral("Cartera"), QStringLiteral("NEfecto"),
                                             tipo, fecha, numDoc, nEfecto));
    });
}

}  // namespace lodrix
