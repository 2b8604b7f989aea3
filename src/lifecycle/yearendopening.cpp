#include "lifecycle/yearend.h"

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
    YearEndLines lines;
    Amount residue;
    for (const SubaccountBalance& b : balanceSheetBalances()) {
        lines.append(restoringLine(b.cuenta, QStringLiteral("Apertura del ejercicio"), b.importe));
        residue += b.importe;
    }
    if (!residue.isZero()) {
        const QString partPend =
            next.ODATABASE->QueryValue(QStringLiteral("SELECT PartPend FROM Config")).toText().trimmed();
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
    TransactionGuard transaction(db, TransactionGuard::Mode::Immediate);
    const ValueList entry = {Value(fecha), Value(kOpening)};
    if (db.QueryValue(QStringLiteral("SELECT count(*) FROM Diario WHERE Fecha=? AND Asiento=?"), {}, entry).toInt() > 0) {
        next.REGISTRAR(QStringLiteral("Del"), QStringLiteral("Diario!"), key, info);
        db.Execute(QStringLiteral("DELETE FROM Diario WHERE Fecha=? AND Asiento=?"), entry);
    }
    insertEntryLines(db, fecha, kOpening, lines);
    next.REGISTRAR(QStringLiteral("New"), QStringLiteral("Diario!"), key, info);
    transaction.commit();
    return true;
}

}  // namespace lodrix
