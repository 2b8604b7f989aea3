#pragma once
// A generated year-end entry: its lines and how they are written into the
// journal, inside the caller's transaction.

#include "platform/amount.h"

#include <QDate>
#include <QList>
#include <QString>

namespace lodrix {

struct SubaccountSums;
namespace books {
class Books;
}

struct YearEndLine {
    QString cuenta;
    QString dh;  // "D" or "H"
    QString concepto;
    Amount debe;
    Amount haber;

    bool operator==(const YearEndLine&) const = default;
};
using YearEndLines = QList<YearEndLine>;

// One line on the side that leaves `balance` (debit minus credit) at zero.
YearEndLine cancellingLine(const QString& cuenta, const QString& concepto, Amount balance);
// One line on the side that restores `balance`.
YearEndLine restoringLine(const QString& cuenta, const QString& concepto, Amount balance);

// The balance (debit minus credit) of each subaccount, zero ones left out.
struct SubaccountBalance {
    QString cuenta;
    Amount importe;
};
QList<SubaccountBalance> nonZeroBalances(const QList<SubaccountSums>& sums);

// Inserts the lines as entry (fecha, asiento), numbered "000002",
// "000004", ..., carried as the books give them, with the entry's "New"
// audit row saying `info` (the lines keep none of their own); the caller
// holds the transaction.
void insertEntryLines(books::Books& audited, const QDate& fecha, const QString& asiento, const YearEndLines& lines,
                      const QString& info);

}  // namespace lodrix
