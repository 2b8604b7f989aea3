#include "accounts/ctrl347marks.h"

#include "books/books.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

// A line of an invoice's group (link "I" or "i", the book type and the
// document number) on the subaccount that is the invoice's customer or
// supplier, on the side of the total line: credit for a received invoice
// with a total of 0 or more, debit for an issued one, the other way round
// for negative totals. The withholding counterpart sits on the other side;
// the first such line of the group is the total line (SQLite takes the bare
// RowId from the row of the minimum).
const QString kTotalLines = QStringLiteral(
    "SELECT Id FROM (SELECT d.RowId AS Id,Min(d.Apunte) FROM Diario d"
    " JOIN LibroIva l ON l.Tipo=Substr(d.Enlace,3,1) AND l.FAsiento=d.Fecha AND l.Asiento=d.Asiento"
    " AND l.NumDoc=d.NumDoc"
    " WHERE d.Cuenta=? AND l.CliProv=d.Cuenta AND Substr(d.Enlace,1,1) IN ('I','i')"
    " AND d.DH=CASE WHEN (l.Tipo='S')=(l.TotalFact>=0) THEN 'H' ELSE 'D' END"
    " GROUP BY d.Fecha,d.Asiento,Substr(d.Enlace,3,1),d.NumDoc)");

}  // namespace

void updateJournal347Marks(SqliteDataSource& db, const QString& code, bool marked)
{
    QList<qint64> totalLines;
    if (marked)
        for (const Row& r : db.QueryArray(kTotalLines, {Value(code)}))
            totalLines << r.value(0).toInt();
    books::NoAudit noAudit;
    books::Books(db, noAudit).set347Marks(code, totalLines);
}

}  // namespace lodrix
