#include "lifecycle/yearend.h"

#include "accounts/charts/pgc2008.h"
#include "core/empresa.h"
#include "core/transactionguard.h"
#include "platform/dates.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

const QString kOpening = QStringLiteral("000000");

}  // namespace

YearEndLines YearEndClosing::openingLines(TEMPRESA& next)
{
    SqliteDataSource& n = *next.ODATABASE;
    const QString partPend = n.QueryValue(QStringLiteral("SELECT PartPend FROM Config")).toText().trimmed();
    // A closed 1990-plan year opening into a 2008-plan company.
    const bool convert = next.DFECHA.year() == 2008
                         && !n.QueryValue(QStringLiteral("SELECT PGC2008 FROM Config")).toText().trimmed().isEmpty();
    const QString concepto = QStringLiteral("Apertura del ejercicio");
    YearEndLines lines;
    Amount residue;
    for (const SubaccountBalance& b : balanceSheetBalances()) {
        YearEndLine l = restoringLine(b.cuenta, concepto, b.importe);
        if (convert) {
            l.cuenta = CONVERTIRCTA(b.cuenta);
            if (l.cuenta.isEmpty()) {
                l.cuenta = partPend;
                const QString title = db_.QueryValue(QStringLiteral("SELECT Titulo FROM Subcuentas WHERE Codigo=?"),
                                                     {}, {Value(b.cuenta)})
                                          .toText()
                                          .trimmed();
                if (!title.isEmpty())
                    l.concepto = b.cuenta + QStringLiteral(". ") + title;
            }
        }
        lines.append(l);
        residue += b.importe;
    }
    if (!residue.isZero()) {
        lines.append(cancellingLine(partPend, QStringLiteral("Descuadre de la apertura"), residue));
        say(QStringLiteral("   - Descuadre en la apertura"));
    }
    return lines;
}

bool YearEndClosing::writeOpening(TEMPRESA& next)
{
    if (!next.ACCEDER())
        return false;
    next.SAVELOG(QStringLiteral("Generar asiento de apertura"));
    say(QStringLiteral("Asiento de apertura en la nueva empresa..."));
    const YearEndLines lines = openingLines(next);
    if (lines.isEmpty())
        return false;
    SqliteDataSource& db = *next.ODATABASE;
    const QDate fecha = next.DFECHA;
    const QString key = dateToText(fecha) + u',' + kOpening;
    const QString info = QStringLiteral("Apertura del ejercicio");
    inWriteTransaction(db, [&] {
        const ValueList entry = {Value(fecha), Value(kOpening)};
        if (db.QueryValue(QStringLiteral("SELECT count(*) FROM Diario WHERE Fecha=? AND Asiento=?"), {}, entry).toInt() > 0) {
            next.REGISTRAR(QStringLiteral("Del"), QStringLiteral("Diario!"), key, info);
            db.Execute(QStringLiteral("DELETE FROM Diario WHERE Fecha=? AND Asiento=?"), entry);
        }
        insertEntryLines(db, fecha, kOpening, lines);
        next.REGISTRAR(QStringLiteral("New"), QStringLiteral("Diario!"), key, info);
    });
    return true;
}

}  // namespace lodrix
