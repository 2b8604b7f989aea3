#pragma once
// The invariants of the books, checked over a whole company file: after
// every save in the tests, by the generator and by the verification.

#include <QDate>
#include <QList>
#include <QStringList>

namespace lodrix {

class SqliteDataSource;

// One Spanish text per breach found; empty when the books are sound:
// - every entry balances to the cent and every line has one side only;
// - (Fecha, Asiento, Apunte) is unique;
// - the lines of an invoice are adjacent and its LibroIva row points at
//   their first line;
// - received invoices of the year have distinct register numbers;
// - the payments of an invoice are lines 1..k;
// - a line marked with a bill has its bill, and a bill points at a marked line;
// - a paid bill that sits on a bills subaccount is settled on it;
// - a posted depreciation row points at a line of its asset's expense
//   subaccount;
// - the sums kept per subaccount and month, where the file keeps them, are
//   the lines' own sums;
// - every line is dated inside the fiscal year;
// invoices and bills carried over from the previous fiscal year point at
// their lines there and are not checked against this journal.
QStringList checkBookInvariants(SqliteDataSource& db);

// A subaccount's month ("Mes" as yyyymm) whose kept sums are not its
// lines' own: what the lines give and what is kept, in cents.
struct MonthSumsDifference {
    QString cuenta;
    int mes = 0;
    qint64 debe = 0, haber = 0, apuntes = 0;
    qint64 keptDebe = 0, keptHaber = 0, keptApuntes = 0;
};
// Every such month, in subaccount and month order; none when the file
// keeps no month sums (a template, whose reports read the lines).
QList<MonthSumsDifference> monthSumsDifferences(SqliteDataSource& db);

// An entry with lines dated outside the fiscal year, and how many.
struct EntryOutsideYear {
    QDate fecha;
    QString asiento;
    int apuntes = 0;
};
// In date and entry order; none when the file has no first day.
QList<EntryOutsideYear> entriesOutsideFiscalYear(SqliteDataSource& db);

}  // namespace lodrix
