#include "lifecycle/yearendentry.h"

#include "journal/linenumbers.h"
#include "platform/sqlitedatasource.h"
#include "reports/journalsums.h"

namespace lodrix {

YearEndLine cancellingLine(const QString& cuenta, const QString& concepto, Amount balance)
{
    if (balance > Amount())
        return {cuenta, QStringLiteral("H"), concepto, Amount(), balance};
    return {cuenta, QStringLiteral("D"), concepto, -balance, Amount()};
}

YearEndLine restoringLine(const QString& cuenta, const QString& concepto, Amount balance)
{
    if (balance > Amount())
        return {cuenta, QStringLiteral("D"), concepto, balance, Amount()};
    return {cuenta, QStringLiteral("H"), concepto, Amount(), -balance};
}

QList<SubaccountBalance> nonZeroBalances(const QList<SubaccountSums>& sums)
{
    QList<SubaccountBalance> balances;
    for (const SubaccountSums& s : sums)
        if (s.debe != s.haber)
            balances.append({s.cuenta, s.debe - s.haber});
    return balances;
}

void insertEntryLines(SqliteDataSource& db, const QDate& fecha, const QString& asiento, const YearEndLines& lines)
{
    const QString sql = QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber) "
                                       "VALUES(?,?,?,?,?,?,?,?)");
    qint64 apunte = 0;
    for (const YearEndLine& l : lines)
        db.Execute(sql, {Value(fecha), Value(asiento), Value(sixDigits(apunte += 2)), Value(l.cuenta), Value(l.dh),
                         Value(l.concepto.left(50)), l.debe.toValue(), l.haber.toValue()});
}

}  // namespace lodrix
