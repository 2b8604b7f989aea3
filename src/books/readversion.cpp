#include "books/readversion.h"

#include "platform/sqlitedatasource.h"

namespace lodrix::books {

namespace {

// The payments stored under the keys of the invoices chosen by `where`.
QString paymentsOf(const QString& where)
{
    return QStringLiteral("SELECT 'PagosIva',p.rowid,p.* FROM PagosIva p JOIN LibroIva l ON p.Tipo=l.Tipo AND "
                          "p.Fecha=l.Fecha AND p.NumDoc=l.NumDoc AND p.Registro=l.Registro WHERE ")
           + where + QStringLiteral(" ORDER BY l.rowid,p.rowid");
}

}  // namespace

ReadVersion entryVersion(SqliteDataSource& db, const EntryKey& key)
{
    const ValueList entry = {Value(key.fecha), Value(key.asiento)};
    ReadVersion version;
    // The last column says whether the line carries a bill: the portfolio
    // has no index on the entry, and is read only when one does.
    const QList<Row> lines = db.QueryArray(
        QStringLiteral("SELECT 'Diario',rowid,*,Substr(Enlace,2,1)='C' FROM Diario WHERE Fecha=? AND Asiento=? "
                       "ORDER BY rowid"),
        entry);
    bool bills = false;
    for (const Row& r : lines)
        bills = bills || r.last().toBool();
    version.rows_ = lines;
    version.rows_ += db.QueryArray(
        QStringLiteral("SELECT 'LibroIva',rowid,* FROM LibroIva WHERE FAsiento=? AND Asiento=? ORDER BY rowid"), entry);
    version.rows_ += db.QueryArray(paymentsOf(QStringLiteral("l.FAsiento=? AND l.Asiento=?")), entry);
    if (bills)
        version.rows_ += db.QueryArray(
            QStringLiteral("SELECT 'Cartera',rowid,* FROM Cartera WHERE FAsiento=? AND Asiento=? ORDER BY rowid"), entry);
    return version;
}

ReadVersion invoiceVersion(SqliteDataSource& db, qint64 rowId)
{
    ReadVersion version;
    version.rows_ = db.QueryArray(QStringLiteral("SELECT 'LibroIva',rowid,* FROM LibroIva WHERE rowid=?"), {Value(rowId)});
    version.rows_ += db.QueryArray(paymentsOf(QStringLiteral("l.rowid=?")), {Value(rowId)});
    return version;
}

ReadVersion billVersion(SqliteDataSource& db, qint64 rowId)
{
    ReadVersion version;
    version.rows_ = db.QueryArray(QStringLiteral("SELECT 'Cartera',rowid,* FROM Cartera WHERE rowid=?"), {Value(rowId)});
    return version;
}

}  // namespace lodrix::books
