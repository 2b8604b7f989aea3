#pragma once
// The statement of one subaccount: its lines between two dates that pass
// the tick filter, each with the running balance by the subaccount's
// nature, the balance before the first date and the totals. Also the next
// and previous subaccount with such lines.

#include "platform/amount.h"

#include <QDate>
#include <QList>
#include <QString>

namespace lodrix {

class SqliteDataSource;

struct StatementRequest {
    QString cuenta;
    QDate from;  // empty: from the first line, nothing before it
    QDate to;    // empty: to the last line
    QString punteo = QStringLiteral("*");
};

struct StatementLine {
    QDate fecha;
    QString asiento;
    QString concepto;
    Amount debe;
    Amount haber;
    Amount saldo;  // running, by nature, previous sums included
    bool ctrl347 = false;
    QString punteo;
    QString enlace;
    QString cuenta;
    QString apunte;
    qint64 rowId = 0;
};

struct AccountStatement {
    QString cuenta;
    QString titulo;  // empty for a code with no subaccount
    QString tipo = QStringLiteral("D");
    Amount previousDebe;  // every line before the from date, whatever its tick
    Amount previousHaber;
    QList<StatementLine> lines;
    Amount debe;  // the listed lines' totals, previous sums left out
    Amount haber;

    Amount balanceByNature(Amount d, Amount h) const { return tipo == u"D" ? d - h : h - d; }
    // "Saldo anterior"
    Amount saldoAnterior() const { return balanceByNature(previousDebe, previousHaber); }
    // The footer's balance: debit minus credit, previous sums included;
    // shown under the credit display when negative.
    Amount footerBalance() const { return previousDebe + debe - previousHaber - haber; }
};

struct SubaccountInfo {
    QString titulo;
    QString tipo = QStringLiteral("D");
};

// Title and nature of a subaccount; empty and "D" when there is none.
SubaccountInfo subaccountInfo(SqliteDataSource& db, const QString& cuenta);

// Throws Error when a statement fails.
AccountStatement loadStatement(SqliteDataSource& db, const StatementRequest& request);

enum class Direction { Next, Previous };

// `Siguiente` (the smallest code after request.cuenta with a line in the
// period passing the tick filter; with `outermost` the greatest) and
// `Anterior` (the greatest code before it; with `outermost` the smallest).
// Empty when there is none.
QString neighbourSubaccount(SqliteDataSource& db, const StatementRequest& request, Direction direction,
                            bool outermost = false);

// The group heading of a subaccount in the statement listings.
QString statementHeading(const QString& cuenta, const QString& titulo);
// The concept of the previous-balance row.
QString previousBalanceConcept();

}  // namespace lodrix
