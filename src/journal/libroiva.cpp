/*
 * Builds the SQL text the VAT books' list runs: the select over LibroIva, the filter on one book,
 * the sort for each column and the search condition. It also deletes an invoice with its journal
 * lines in one write transaction. Statement pieces are joined as text. The search condition passes
 * its typed values as parameters, and the book filter accepts only two fixed values.
 */
#include "journal/libroiva.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "platform/amount.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <QStringList>
#include <array>

namespace lodrix {

namespace {

// One ORDER BY clause per list column, in column order. Each clause after the first ends on Fecha,
// Registro and Numdoc, so rows with equal sort values still come in a fixed order.
const std::array<const char*, 14> kOrders = {
    "Year(Fecha),Registro",          "Fecha,Registro,Numdoc",       "Numdoc,Sujeto,Fecha,Registro",
    "Sujeto,Fecha,Registro,Numdoc",  "Concepto,Fecha,Registro,Numdoc", "Base,Fecha,Registro,Numdoc",
    "IVA+Recargo,Fecha,Registro,Numdoc", "IRPF,Fecha,Registro,Numdoc", "TotalFact,Fecha,Registro,Numdoc",
    "ClaveOper,Fecha,Registro,Numdoc", "Inversion,Fecha,Registro,Numdoc", "Intracomun,Fecha,Registro,Numdoc",
    "ISP,Fecha,Registro,Numdoc",     "CSV,Fecha,Registro,Numdoc"};

}  // namespace

QString libroIvaStatement(const QString& where, const QString& order)
{
    // The subject's title through a subquery, not a join: the list stays a
    // view of LibroIva alone, whose rows the dataset finds by row id.
    return QStringLiteral("SELECT Registro, Fecha, Numdoc, CliProv||'  '||Ifnull((SELECT Titulo FROM Subcuentas WHERE "
                          "Subcuentas.Codigo=LibroIva.CliProv),'') AS Sujeto, Concepto, Base, IVA+Recargo, IRPF, "
                          "TotalFact, ClaveOper, Inversion, Intracomun, ISP, CSV, ClaveRegimen, LibroIva.Tipo, "
                          "LibroIva.FAsiento FROM LibroIva WHERE ")
           + where + QStringLiteral(" ORDER BY ") + order;
}

QString libroIvaWhere(const QString& cTipo)
{
    // The book is always "S" or "R" (the code sets it): nothing typed reaches the text.
    if (cTipo != QLatin1String("S") && cTipo != QLatin1String("R"))
        return QStringLiteral("LibroIva.RowId=0");
    return QStringLiteral("LibroIva.Tipo='") + cTipo
           + QStringLiteral("' AND CliProv IN (SELECT Codigo FROM Subcuentas)");
}

QString libroIvaOrder(int column)
{
    // Out-of-range columns take index 0. Column 0 or 15 sorts like column 1, and column 5 picks
    // "Concepto,Fecha,Registro,Numdoc".
    return QString::fromLatin1(kOrders.at(column >= 1 && column <= 14 ? column - 1 : 0));
}

SqlCondition libroIvaSearchCondition(const LibroIvaSearchFields& f)
{
    QStringList parts;
    ValueList params;
    const auto add = [&](const char* part, const Value& value) {
        parts << QString::fromLatin1(part);
        params << value;
    };
    if (f.desdeFecha.isValid())
        add("FECHA>=?", Value(f.desdeFecha));
    if (f.hastaFecha.isValid())
        add("FECHA<=?", Value(f.hastaFecha));
    if (!f.desdeSujeto.trimmed().isEmpty())
        add("CLIPROV>=?", Value(f.desdeSujeto.trimmed()));
    if (!f.hastaSujeto.trimmed().isEmpty())
        add("CLIPROV<=?", Value(f.hastaSujeto.trimmed()));
    // The blank check keeps an empty field out, whatever fromText makes of it. Text that does not
    // parse is left out as well.
    if (const auto base = Amount::fromText(f.desdeBase); base && !f.desdeBase.trimmed().isEmpty())
        add("BASE>=?", base->toValue());
    if (const auto base = Amount::fromText(f.hastaBase); base && !f.hastaBase.trimmed().isEmpty())
        add("BASE<=?", base->toValue());
    // Both sides are upper-cased to fold case. likeLiteral makes "%" and "_" match themselves
    // under ESCAPE '\', and the trailing "%" turns this into a prefix match.
    if (!f.conceptoEmpieza.isEmpty())
        add("UPPER(CONCEPTO) LIKE ? ESCAPE '\\'", Value(likeLiteral(f.conceptoEmpieza.toUpper()) + u'%'));
    if (!f.conceptoContiene.isEmpty())
        add("UPPER(CONCEPTO) LIKE ? ESCAPE '\\'", Value(u'%' + likeLiteral(f.conceptoContiene.toUpper()) + u'%'));
    return {parts.join(QStringLiteral(" AND ")), params};
}

BorrarResult Borrar(TEMPRESA& company, const books::Invoice& shown, const books::ReadVersion& read)
{
    LODRIX_PROCEDURE();
    // The right is checked before any transaction is opened, so a user without it changes nothing.
    if (!company.ACCEDER(QStringLiteral("LibroIva")))
        return BorrarResult::NoRight;
    SqliteDataSource& db = *company.database();
    const qint64 rowId = shown.rowId;
    const bool done = writeTransaction(db, [&] {
        books::Books gate(company);
        // This check comes first, so it precedes every read and write inside the transaction.
        gate.requireInvoiceAsRead(shown, read);
        // Book type, entry date, entry number and document come from the stored row rather than
        // from `shown`, so the lines removed match what is stored.
        const Row r = db.QueryRow(
            QStringLiteral("SELECT Tipo, FAsiento, Asiento, NumDoc FROM LibroIva WHERE rowid=?"), {Value(rowId)});
        if (r.isEmpty())
            throw Error(QStringLiteral("LIBROIVA"), QStringLiteral("La factura ya no existe."));
        company.SAVELOG(QStringLiteral("Borrar apunte libroiva"));
        // The entry's other lines stay as they are, their numbers too.
        books::EntryEdit entry =
            gate.editEntry({r.value(1).toDate(), r.value(2).toText()}, books::BalancePolicy::AsLeft);
        // Only this invoice's lines are removed, matched by book type and document. The entry is
        // committed before the invoice row is deleted.
        entry.removeInvoiceLines(r.value(0).toText(), r.value(3).toText());
        entry.commit();
        gate.deleteInvoice(rowId);
    });
    // The result follows writeTransaction's outcome: Done when it reports success, Failed
    // otherwise.
    return done ? BorrarResult::Done : BorrarResult::Failed;
}

}  // namespace lodrix
