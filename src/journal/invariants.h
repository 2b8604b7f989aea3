#pragma once
// The invariants of the books, checked over a whole company file: after
// every save in the tests, by the generator and by the verification.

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
// invoices and bills carried over from the previous fiscal year point at
// their lines there and are not checked against this journal.
QStringList checkBookInvariants(SqliteDataSource& db);

}  // namespace lodrix
