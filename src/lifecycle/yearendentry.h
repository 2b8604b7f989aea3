#pragma once
// A generated year-end entry: its lines and how they are written into the
// journal, inside the caller's transaction.

#include "platform/amount.h"

#include <QDate>
#include <QList>
#include <QString>

namespace lodrix {

class SqliteDataSource;
struct SubaccountSums;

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
// "000004", ...; the caller holds the transaction.
void insertEntryLines(SqliteDataSource& db, const QDate& fecha, const QString& asiento, const YearEndLines& lines);

}  // namespace lodrix
