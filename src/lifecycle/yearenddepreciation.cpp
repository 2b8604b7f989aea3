/*
 * Posts the depreciation entry on the year's last day from the schedule rows not yet posted, then
 * points each of those rows to its line in the entry. Each row gives two lines in schedule order:
 * a credit to the accumulated depreciation subaccount, then a debit to the expense subaccount.
 * postDepreciation computes line numbers from that order, so it reads the rows once and uses the
 * same list for the lines and the pointers.
 */
#include "lifecycle/yearend.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/transactionguard.h"
#include "journal/yearendrefs.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

// The schedule rows of the day still to post, of assets that exist; a zero
// quota would only give empty lines.
QList<Row> scheduleRowsToPost(SqliteDataSource& db, const QDate& fecha)
{
    return db.QueryArray(QStringLiteral("SELECT A.CtaInmovilizado,A.Cuota,I.CtaAmortizacion,I.CtaGasto,I.Descripcion,A.Periodo "
                                        "FROM Amortizaciones A JOIN Inmovilizado I ON "
                                        "I.CtaInmovilizado=A.CtaInmovilizado WHERE A.Fecha=? AND "
                                        "IfNull(A.Amortizado,0)=0 AND IfNull(A.Cuota,0)<>0 AND I.CtaAmortizacion "
                                        "IS NOT NULL ORDER BY A.CtaInmovilizado,A.Periodo"),
                         {Value(fecha)});
}

YearEndLines linesOf(const QList<Row>& rows)
{
    YearEndLines lines;
    for (const Row& r : rows) {
        // Cut to 50 characters, the limit insertEntryLines also applies to every concept.
        const QString concepto = (QStringLiteral("Amortización ") + r.value(4).toText()).left(50);
        const Amount cuota = Amount::fromValue(r.value(1));
        lines.append({r.value(2).toText(), QStringLiteral("H"), concepto, Amount(), cuota});
        lines.append({r.value(3).toText(), QStringLiteral("D"), concepto, cuota, Amount()});
    }
    return lines;
}

}  // namespace

YearEndLines YearEndClosing::depreciationLines()
{
    return linesOf(scheduleRowsToPost(db_, lastDay()));
}

QString YearEndClosing::postDepreciation()
{
    begin(YearEndStep::Amortizaciones);
    const QDate fecha = lastDay();
    const QList<Row> rows = scheduleRowsToPost(db_, fecha);
    return post(YearEndStep::Amortizaciones, linesOf(rows), [&](const QString& asiento) {
        // The i-th asset's expense line is line 2i of the entry: "0000<4i>".
        books::NoAudit noAudit;
        books::Books books(db_, noAudit);
        for (int i = 0; i < rows.size(); ++i)
            books.pointDepreciation({rows[i].value(0).toText(), int(rows[i].value(5).toInt()), fecha, asiento,
                                     sixDigits(4 * (i + 1)), Amount::fromValue(rows[i].value(1))});
        // Once the periods are pointed, every asset with a period on that day has its totals
        // recomputed.
        recomputeAssetTotals(db_, QStringLiteral("CtaInmovilizado IN (SELECT CtaInmovilizado FROM Amortizaciones "
                                                 "WHERE Fecha=?)"),
                             {Value(fecha)});
    });
}

}  // namespace lodrix
