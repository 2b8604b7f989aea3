#include "journal/yearendrefs.h"

#include "core/empresa.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

void clearYearEndReference(TEMPRESA& company, const QDate& fecha, const QString& asiento)
{
    SqliteDataSource& db = *company.ODATABASE;
    const Row config =
        db.QueryRow(QStringLiteral("SELECT FechaCierre,AsientoAmort,AsientoRegul,AsientoPYG,AsientoCierre FROM Config"));
    if (asiento.trimmed().isEmpty() || config.isEmpty() || !config.value(0).toDate().isValid() || config.value(0).toDate() != fecha)
        return;
    if (config.value(1).toText() == asiento) {
        db.Execute(QStringLiteral("UPDATE Amortizaciones SET Asiento='',Apunte='',Amortizado=0 WHERE Fecha=? AND "
                                  "Asiento=?"),
                   {Value(fecha), Value(asiento)});
        db.Execute(QStringLiteral("UPDATE Inmovilizado SET Acumulado=(SELECT Sum(Amortizado) FROM Amortizaciones A "
                                  "WHERE A.CtaInmovilizado=Inmovilizado.CtaInmovilizado) WHERE CtaInmovilizado IN "
                                  "(SELECT CtaInmovilizado FROM Amortizaciones WHERE Fecha=?)"),
                   {Value(fecha)});
        db.Execute(QStringLiteral("UPDATE Config SET AsientoAmort=''"));
        return;
    }
    static const char* const kOthers[] = {"AsientoRegul", "AsientoPYG", "AsientoCierre"};
    for (int i = 0; i < 3; ++i)
        if (config.value(2 + i).toText() == asiento)
            db.Execute(QStringLiteral("UPDATE Config SET %1=''").arg(QString::fromLatin1(kOthers[i])));
}

}  // namespace lodrix
