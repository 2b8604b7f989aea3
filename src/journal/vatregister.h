#pragma once
// Register numbers of received invoices: six digits, the next one after the
// highest of the fiscal year, so they stay distinct. Invoices the year-end
// carried over from the previous year keep that year's numbers and are
// neither counted nor renumbered.

#include <QString>

namespace lodrix {

class SqliteDataSource;
class TEMPRESA;

QString nextRegistro(SqliteDataSource& db);

enum class RegistroChange { Done, Exists, Greater, NoRight, Failed };

// Gives the received invoice with register number `from` the number `to`,
// with its payments, the log line and an audit row, in one transaction.
// Refused when another invoice has `to` or `to` lies past the next free
// number.
RegistroChange CambiarRegistro(TEMPRESA& company, const QString& from, const QString& to);

// The balloon text of a refused or failed change, empty when done.
QString registroChangeText(RegistroChange result);

}  // namespace lodrix
