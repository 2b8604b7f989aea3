#include "lifecycle/yearendentry.h"

#include "books/books.h"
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
    QList<books::Line> entry;
    for (const YearEndLine& l : lines) {
        books::Line line;
        line.cuenta = l.cuenta;
        line.side = sideFromCode(l.dh);
        line.concepto = l.concepto.left(50);
        line.debe = l.debe;
        line.haber = l.haber;
        entry << line;
    }
    // The year-end's entries keep no audit of their lines, only of the entry.
    books::NoAudit noAudit;
    books::Books(db, noAudit).insertGeneratedLines({fecha, asiento}, entry, books::BalancePolicy::AsCarried);
}

}  // namespace lodrix
