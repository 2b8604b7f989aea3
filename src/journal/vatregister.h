#pragma once
// Register numbers of received invoices: six digits, the next one after the
// highest of the fiscal year, so they stay distinct. Invoices the year-end
// carried over from the previous year keep that year's numbers and are
// neither counted nor renumbered.

#include "books/readversion.h"

#include <QString>

namespace lodrix {

class SqliteDataSource;
class TEMPRESA;

QString nextRegistro(SqliteDataSource& db);

enum class RegistroChange { Done, Exists, Greater, NoRight, Failed, ChangedElsewhere };

// The stored invoice a form shows, as it read it.
struct ShownInvoice {
    qint64 rowId = 0;
    books::ReadVersion read;
};

// Gives the received invoice with register number `from` the number `to`,
// with its payments, the log line and an audit row, in one transaction.
// Refused when another invoice has `to` or `to` lies past the next free
// number. With `shown`, refused when that invoice is no longer as read
// (the number alone may name another one by now); once done, `shown->read`
// is the invoice renumbered, for the form's own save.
RegistroChange CambiarRegistro(TEMPRESA& company, const QString& from, const QString& to,
                               ShownInvoice* shown = nullptr);

// The balloon text of a refused or failed change, empty when done.
QString registroChangeText(RegistroChange result);

}  // namespace lodrix
