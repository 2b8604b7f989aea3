/*
 * The portfolio's operations that need no window. Text builders give the list and search
 * conditions, and there is a loader and a duplicate check for single bills. Two write operations
 * each run inside writeTransaction. Deleting loads the bill, checks it against the version the
 * caller read, logs the change, clears the journal line's mark and deletes the row. Removing the
 * paid mark first checks the "Cartera" access right, then loads, checks, logs, updates the bill
 * and records the old value in the audit.
 */
#include "journal/cartera.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "journal/carteraposting.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <QStringList>

namespace lodrix {

namespace {

// The audit key joins kind, date, document and bill number with commas, for example "C," + the
// date text + ",F12,1".
QString billKeyText(const books::Bill& bill)
{
    return bill.tipo + QLatin1Char(',') + dateToText(bill.fecha) + QLatin1Char(',') + bill.numDoc
           + QLatin1Char(',') + bill.nEfecto;
}

// The log text leaves out the bill number.
QString billLogText(const books::Bill& bill)
{
    return bill.tipo + QLatin1Char(' ') + dateToText(bill.fecha) + QLatin1Char(' ') + bill.numDoc;
}

// Clears places 2 and 4 of the link of the line the bill points at, when
// that line carries a bill of the same kind: a line re-used by another
// posting keeps its own mark.
void unmarkJournalLine(books::Books& books, const books::Bill& bill)
{
    // A bill with no entry date, entry or line points at no journal line, so there is nothing to
    // clear.
    const QDate fAsiento = bill.fAsiento;
    const QString asiento = bill.asiento.trimmed();
    const QString apunte = bill.apunte.trimmed();
    if (!fAsiento.isValid() || asiento.isEmpty() || apunte.isEmpty())
        return;
    // Only the first letter of the kind is passed as the mark to clear.
    books.clearBillMark({fAsiento, asiento}, apunte, bill.tipo.left(1));
}

}  // namespace

QString carteraStatement(const QString& where, const QString& order)
{
    // The subject's title through a subquery, not a join: the list stays a
    // view of Cartera alone, whose rows the dataset edits and deletes by row id.
    return QStringLiteral("SELECT TipoEfecto, NEfecto, Fecha, NumDoc, Vto, Concepto, Importe, (SELECT Titulo FROM "
                          "Subcuentas WHERE Subcuentas.Codigo=Cartera.Sujeto) AS NombreSujeto, Pagado, Cartera.Tipo, "
                          "Sujeto, Banco FROM Cartera WHERE ")
           + where + QStringLiteral(" ORDER BY ") + order;
}

// Any other kind gives "0", a condition that no row meets.
QString carteraWhere(const QString& cTipo, bool soloPendientes)
{
    // The kind is always "C" or "P" (the code sets it): nothing typed reaches the text.
    if (cTipo != QLatin1String("C") && cTipo != QLatin1String("P"))
        return QStringLiteral("0");
    // The kind is placed into the SQL text only after the check above.
    QString where = QStringLiteral("Cartera.Tipo='") + cTipo + QLatin1Char('\'');
    if (soloPendientes)
        where += QStringLiteral(" AND (Pagado IS NULL OR Pagado<>'S')");
    return where;
}

// A case-insensitive "NumDoc" returns the column alone, which avoids "NumDoc,NumDoc". Any other
// field is placed into the SQL as given.
QString carteraOrder(const QString& field)
{
    if (field.compare(QLatin1String("NumDoc"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NumDoc");
    return field + QStringLiteral(",NumDoc");
}

// Each filled field adds a part and its parameters in the order of its "?" marks. With every field
// empty the text is empty. With only the two dates filled it reads "Vto>=? AND Vto<=?" with both
// dates as parameters.
SqlCondition carteraSearchCondition(const CarteraSearchFields& f)
{
    QStringList parts;
    ValueList params;
    if (f.desdeVto.isValid()) {
        parts << QStringLiteral("Vto>=?");
        params << Value(f.desdeVto);
    }
    if (f.hastaVto.isValid()) {
        parts << QStringLiteral("Vto<=?");
        params << Value(f.hastaVto);
    }
    // Typed texts are taken literally: "%" and "_" are no wildcards.
    if (!f.concepto.isEmpty()) {
        parts << QStringLiteral("Upper(Concepto) LIKE ? ESCAPE '\\'");
        params << Value(u'%' + likeLiteral(f.concepto.toUpper()) + u'%');
    }
    if (!f.sujeto.isEmpty()) {
        // The same pattern is bound twice, once against the subject's code and once against its
        // uppercased title.
        const QString pattern = u'%' + likeLiteral(f.sujeto.toUpper()) + u'%';
        parts << QStringLiteral("(Sujeto LIKE ? ESCAPE '\\' OR Sujeto IN (SELECT Codigo FROM Subcuentas WHERE "
                                "Upper(Titulo) LIKE ? ESCAPE '\\'))");
        params << Value(pattern) << Value(pattern);
    }
    // A null QChar means every kind, so no condition is added.
    if (!f.tipoEfecto.isNull()) {
        parts << QStringLiteral("TipoEfecto=?");
        params << Value(QString(f.tipoEfecto));
    }
    return {parts.join(QStringLiteral(" AND ")), params};
}

books::Bill loadBill(SqliteDataSource& db, qint64 rowId)
{
    if (std::optional<books::Bill> stored = books::readBill(db, rowId))
        return *stored;
    // Without a stored row, a default Bill dated today stands in its place.
    books::Bill none;
    none.fecha = currentDate();
    return none;
}

bool billExists(SqliteDataSource& db, const QString& tipo, const QDate& fecha, const QString& numDoc,
                const QString& nEfecto, qint64 exceptRowId)
{
    // QueryValue gives nil when no row matches. The row being edited is left out through
    // `rowid<>?`.
    return !db.QueryValue(QStringLiteral("SELECT NEfecto FROM Cartera WHERE Tipo=? AND Fecha=? AND NumDoc=? AND "
                                         "NEfecto=? AND rowid<>?"),
                          {}, {Value(tipo), Value(fecha), Value(numDoc), Value(nEfecto), Value(exceptRowId)})
                .isNil();
}

bool deleteBillFromPortfolio(TEMPRESA& company, qint64 rowId, const books::ReadVersion& read)
{
    LODRIX_PROCEDURE();
    SqliteDataSource& db = *company.database();
    // Everything inside the lambda runs in one write transaction, and its result is what the call
    // returns.
    return writeTransaction(db, [&] {
        const books::Bill bill = loadBill(db, rowId);
        books::Books gate(company);
        // The version check comes before any write, so a bill changed on another workstation is
        // left untouched.
        gate.requireBillAsRead(bill, read);
        company.SAVELOG(QStringLiteral("Borrar cartera ") + billLogText(bill));
        // A bill that is no longer stored has row id 0, so no journal mark is looked up for it.
        if (bill.rowId != 0)
            unmarkJournalLine(gate, bill);
        gate.deleteBill(rowId);
    });
}

bool quitarMarcaPagado(TEMPRESA& company, qint64 rowId, const std::optional<books::ReadVersion>& read)
{
    LODRIX_PROCEDURE();
    // Without the access right the call returns before any transaction starts.
    if (!company.ACCEDER(QStringLiteral("Cartera")))
        return false;
    SqliteDataSource& db = *company.database();
    return writeTransaction(db, [&] {
        const books::Bill bill = loadBill(db, rowId);
        if (bill.rowId == 0)
            throw Error(QStringLiteral("CARTERA"), QStringLiteral("El efecto ya no existe."));
        if (read)
            books::Books(company).requireBillAsRead(bill, *read);
        company.SAVELOG(QStringLiteral("Quitar marca de pagado ") + billLogText(bill));
        books::Books(company).setBillPaid(rowId, false);
        // The audit uses the bill as loaded before the update, so it shows the old mark, for
        // example "Pagado: S -> ".
        company.REGISTRAR(QStringLiteral("Upd"), QStringLiteral("Cartera"), billKeyText(bill),
                          QStringLiteral("Pagado: ") + bill.pagado + QStringLiteral(" -> "));
    });
}

}  // namespace lodrix
