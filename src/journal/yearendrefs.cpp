/*
 * Keeps the settings row's year-end references and the asset register in step when a year-end
 * entry is emptied or deleted. clearYearEndReference reads the closing date and the four entry
 * numbers from Config, and acts only when the entry's date equals that closing date. A
 * depreciation entry is unposted through Books, and then recomputeAssetTotals rebuilds the
 * affected assets' totals. The other three references are only cleared.
 */
#include "journal/yearendrefs.h"

#include "books/books.h"
#include "core/empresa.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

void recomputeAssetTotals(SqliteDataSource& db, const QString& condition, const ValueList& params)
{
    // The pending amount moves with the accumulated one, or the register
    // would show a pending depreciation the schedule no longer has.
    db.Execute(QStringLiteral("UPDATE Inmovilizado SET Acumulado=Round(IfNull((SELECT Sum(Amortizado) FROM "
                              "Amortizaciones A WHERE A.CtaInmovilizado=Inmovilizado.CtaInmovilizado),0),2),"
                              "Pendiente=Round(IfNull(ValorInicial,0)-IfNull(ValorResidual,0)-IfNull((SELECT "
                              "Sum(Amortizado) FROM Amortizaciones A WHERE "
                              "A.CtaInmovilizado=Inmovilizado.CtaInmovilizado),0),2) WHERE ")
                   + condition,
               params);
}

void clearYearEndReference(TEMPRESA& company, const QDate& fecha, const QString& asiento)
{
    SqliteDataSource& db = *company.database();
    const Row config =
        db.QueryRow(QStringLiteral("SELECT FechaCierre,AsientoAmort,AsientoRegul,AsientoPYG,AsientoCierre FROM Config"));
    // The blank-number test comes first, so a blank number never matches references that are
    // already empty.
    if (asiento.trimmed().isEmpty() || config.isEmpty() || !config.value(0).toDate().isValid() || config.value(0).toDate() != fecha)
        return;
    if (config.value(1).toText() == asiento) {
        books::Books(company).unpostDepreciation({fecha, asiento});
        recomputeAssetTotals(db, QStringLiteral("CtaInmovilizado IN (SELECT CtaInmovilizado FROM Amortizaciones "
                                                "WHERE Fecha=?)"),
                             {Value(fecha)});
        db.Execute(QStringLiteral("UPDATE Config SET AsientoAmort=''"));
        return;
    }
    static const char* const kOthers[] = {"AsientoRegul", "AsientoPYG", "AsientoCierre"};
    // Column 2 + i of the query pairs with kOthers[i]. Every reference equal to the number is
    // cleared.
    for (int i = 0; i < 3; ++i)
        if (config.value(2 + i).toText() == asiento)
            db.Execute(QStringLiteral("UPDATE Config SET %1=''").arg(QString::fromLatin1(kOthers[i])));
}

}  // namespace lodrix
