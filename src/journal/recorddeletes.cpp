#include "journal/recorddeletes.h"

#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "journal/records.h"
#include "platform/dates.h"
#include "platform/error.h"

namespace lodrix {

namespace {

const QStringList kLibroIvaAuditColumns = {
    QStringLiteral("Tipo"),       QStringLiteral("Fecha"),        QStringLiteral("NumDoc"),
    QStringLiteral("Registro"),   QStringLiteral("Libro"),        QStringLiteral("Inversion"),
    QStringLiteral("Intracomun"), QStringLiteral("IGIC"),         QStringLiteral("ISP"),
    QStringLiteral("ClaveFactura"), QStringLiteral("ClaveRegimen"), QStringLiteral("ClaveOper"),
    QStringLiteral("CliProv"),    QStringLiteral("VentComp"),     QStringLiteral("Concepto"),
    QStringLiteral("Base"),       QStringLiteral("Iva"),          QStringLiteral("Recargo"),
    QStringLiteral("BaseIRPF"),   QStringLiteral("TipoIRPF"),     QStringLiteral("TotalFact")};

const QStringList kCarteraAuditColumns = {
    QStringLiteral("Tipo"),     QStringLiteral("Fecha"),   QStringLiteral("NumDoc"),  QStringLiteral("NEfecto"),
    QStringLiteral("Vto"),      QStringLiteral("TipoEfecto"), QStringLiteral("Sujeto"), QStringLiteral("Banco"),
    QStringLiteral("Concepto"), QStringLiteral("Importe"), QStringLiteral("Estado"),  QStringLiteral("Pagado"),
    QStringLiteral("NRemesa"),  QStringLiteral("PRemesa")};

Row requireRow(SqliteDataSource& db, const QString& table, const QStringList& columns, qint64 rowId)
{
    const Row r = db.QueryRow(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                  + table + QStringLiteral(" WHERE rowid=?"),
                              {Value(rowId)});
    if (r.isEmpty())
        throw Error(QStringLiteral("JOURNAL"), QStringLiteral("No se encuentra el registro de ") + table
                                                   + QStringLiteral(" que se iba a eliminar."));
    return r;
}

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

QString namedValuesText(const QStringList& names, const QList<Value>& values)
{
    QStringList lines;
    for (int i = 0; i < names.size(); ++i)
        lines << names.at(i) + QStringLiteral(": ") + values.value(i).toDisplayText();
    return lines.join(QStringLiteral("\r\n"));
}

void deleteLibroIvaRow(TEMPRESA& company, qint64 rowId)
{
    SqliteDataSource& db = *company.ODATABASE;
    const Row r = requireRow(db, QStringLiteral("LibroIva"), kLibroIvaAuditColumns, rowId);
    const ValueList key = {r.value(0), r.value(1), r.value(2), r.value(3)};
    if (isCashBasisKeys(r.value(kLibroIvaAuditColumns.indexOf(QStringLiteral("ClaveRegimen"))).toText(),
                        r.value(kLibroIvaAuditColumns.indexOf(QStringLiteral("ClaveOper"))).toText()))
        db.Execute(QStringLiteral("DELETE FROM PagosIva WHERE Tipo=? AND Fecha=? AND NumDoc=? AND Registro=?"), key);
    company.REGISTRAR(QStringLiteral("Del"), QStringLiteral("LibroIva"),
                      r.value(0).toText() + QLatin1Char(',') + dateToText(r.value(1).toDate()) + QLatin1Char(',')
                          + r.value(2).toText(),
                      namedValuesText(kLibroIvaAuditColumns, r));
    db.Execute(QStringLiteral("DELETE FROM LibroIva WHERE rowid=?"), {Value(rowId)});
}

void deleteCarteraRow(TEMPRESA& company, qint64 rowId)
{
    SqliteDataSource& db = *company.ODATABASE;
    const Row r = requireRow(db, QStringLiteral("Cartera"), kCarteraAuditColumns, rowId);
    company.REGISTRAR(QStringLiteral("Del"), QStringLiteral("Cartera"),
                      r.value(0).toText() + QLatin1Char(',') + dateToText(r.value(1).toDate()) + QLatin1Char(',')
                          + r.value(2).toText() + QLatin1Char(',') + r.value(3).toText(),
                      namedValuesText(kCarteraAuditColumns, r));
    db.Execute(QStringLiteral("DELETE FROM Cartera WHERE rowid=?"), {Value(rowId)});
}

bool DELETELIBROIVA(TEMPRESA& company, const QString& tipo, const QDate& fecha, const QString& numDoc,
                    const QString& registro)
{
    return reported([&] {
        deleteLibroIvaRow(company, rowIdByKey(*company.ODATABASE, QStringLiteral("LibroIva"),
                                              QStringLiteral("Registro"), tipo, fecha, numDoc, registro));
    });
}

bool DELETECARTERA(TEMPRESA& company, const QString& tipo, const QDate& fecha, const QString& numDoc,
                   const QString& nEfecto)
{
    return reported([&] {
        deleteCarteraRow(company, rowIdByKey(*company.ODATABASE, QStringLiteral("Cartera"), QStringLiteral("NEfecto"),
                                             tipo, fecha, numDoc, nEfecto));
    });
}

}  // namespace lodrix
