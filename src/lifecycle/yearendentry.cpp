/*
 * Helpers shared by the year-end steps. They turn a balance into a line that cancels or restores
 * it, drop the subaccounts whose sums balance, and write a list of lines as one audited entry.
 */
#include "lifecycle/yearendentry.h"

#include "books/books.h"
#include "reports/journalsums.h"

namespace lodrix {

YearEndLine cancellingLine(const QString& cuenta, const QString& concepto, Amount balance)
{
    // A balance of 150.00 gives a credit of 150.00, and -80.00 gives a debit of 80.00. A zero
    // balance falls through to a zero debit.
    if (balance > Amount())
        return {cuenta, QStringLiteral("H"), concepto, Amount(), balance};
    return {cuenta, QStringLiteral("D"), concepto, -balance, Amount()};
}

YearEndLine restoringLine(const QString& cuenta, const QString& concepto, Amount balance)
{
    // This mirrors cancellingLine: 150.00 gives a debit of 150.00, and -80.00 gives a credit of
    // 80.00.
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

void insertEntryLines(books::Books& audited, const QDate& fecha, const QString& asiento, const YearEndLines& lines,
                      const QString& info)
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
    books::EntryEdit edit = audited.editEntry({fecha, asiento}, books::BalancePolicy::AsCarried);
    edit.addGenerated(entry);
    edit.audit(QStringLiteral("New"), info);
    edit.commit();
}

}  // namespace lodrix
