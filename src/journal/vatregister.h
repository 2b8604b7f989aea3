#pragma once
// Register numbers of received invoices: six digits, the next one after the
// highest of the fiscal year, so they stay distinct. Invoices the year-end
// carried over from the previous year keep that year's numbers and are
// neither counted nor renumbered.

#include "books/readversion.h"

#include <QString>

#include <functional>

namespace lodrix {

class SqliteDataSource;
class TEMPRESA;

QString nextRegistro(SqliteDataSource& db);

enum class RegistroChange { Done, Exists, Greater, NoRight, Failed, ChangedElsewhere };

// What a window read of the invoice (the invoice, or the entry holding
// it), as it read it; `current` reads it again as the file holds it now.
struct WindowRead {
    std::function<books::ReadVersion(SqliteDataSource&)> current;
    books::ReadVersion read;
};

// Gives the received invoice with register number `from` the number `to`,
// with its payments, the log line and an audit row, in one transaction.
// Refused when another invoice has `to` or `to` lies past the next free
// number. With `shown`, refused when what the window read is no longer as
// read (the number alone may name another invoice by now); once done,
// `shown->read` is as renumbered, for the window's own save.
RegistroChange CambiarRegistro(TEMPRESA& company, const QString& from, const QString& to,
                               WindowRead* shown = nullptr);

// The balloon text of a refused or failed change, empty when done.
QString registroChangeText(RegistroChange result);

}  // namespace lodrix
