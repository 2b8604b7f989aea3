/*
 * Builds and posts the closing entry of the fiscal year. Each subaccount below group 6 with a
 * non-zero balance gets a line on the side that zeroes it, and any residue goes to the
 * pending-items subaccount. balanceSheetBalances reads the same balances but leaves out an already
 * posted closing entry, so it still gives them after the closing.
 */
#include "lifecycle/yearend.h"

#include "platform/sqlitedatasource.h"
#include "reports/journalsums.h"

namespace lodrix {

namespace {

QList<SubaccountBalance> balancesBelowSix(SqliteDataSource& db, LineCondition condition)
{
    // A text comparison: a code such as '57000001' sorts before '6' and is kept, while '60000001'
    // is not.
    condition.add(QStringLiteral("+Cuenta<'6'"));
    return nonZeroBalances(sumsPerSubaccount(db, condition));
}

}  // namespace

QList<SubaccountBalance> YearEndClosing::balanceSheetBalances()
{
    LineCondition condition = fiscalYearLines();
    const QDate fecha = db_.QueryValue(QStringLiteral("SELECT FechaCierre FROM Config")).toDate();
    const QString asiento = control("AsientoCierre");
    // The closing entry is left out only when both its date and its number are known; otherwise
    // its lines would cancel every balance and all would read zero.
    if (fecha.isValid() && !asiento.isEmpty())
        condition.add(QStringLiteral("NOT (Fecha=? AND Asiento=?)"), {Value(fecha), Value(asiento)});
    return balancesBelowSix(db_, condition);
}

YearEndLines YearEndClosing::closingLines()
{
    LineCondition condition = fiscalYearLines();
    YearEndLines lines;
    Amount residue;
    for (const SubaccountBalance& b : balancesBelowSix(db_, condition)) {
        lines.append(cancellingLine(b.cuenta, QStringLiteral("Cierre del ejercicio"), b.importe));
        residue += b.importe;
    }
    // Only an unbalanced journal leaves one; it goes to the pending items.
    if (!residue.isZero()) {
        lines.append(restoringLine(control("PartPend"), QStringLiteral("Descuadre del cierre"), residue));
        say(QStringLiteral("   - Descuadre del cierre"));
    }
    return lines;
}

QString YearEndClosing::postClosing()
{
    begin(YearEndStep::Cierre);
    return post(YearEndStep::Cierre, closingLines());
}

}  // namespace lodrix
