#pragma once
// Whether a subaccount is still used, and deleting one that is not.

#include "platform/outcome.h"
#include "platform/value.h"

#include <QString>

namespace lodrix {

class SqliteDataSource;
class SqliteDataset;
class TEMPRESA;

// The rows that name a subaccount.
struct SubaccountUses {
    qint64 journalLines = 0;  // Diario.Cuenta
    qint64 invoices = 0;      // LibroIva.CliProv or VentComp
    qint64 bills = 0;         // Cartera.Sujeto or Banco
    qint64 fixedAssets = 0;   // Inmovilizado.CtaInmovilizado, CtaAmortizacion or CtaGasto
    qint64 settings = 0;      // a control subaccount of Config

    bool any() const { return journalLines + invoices + bills + fixedAssets + settings > 0; }
};

SubaccountUses subaccountUses(SqliteDataSource& db, const QString& code);

// Deletes the subaccount on the current row of `rows` once the user
// confirmed: refused with a message while it is used; the log line, the
// "Del" audit row and the deletion stand or fall together (an error is
// reported). Done when deleted.
Outcome deleteSubaccount(TEMPRESA& company, SqliteDataset& rows, const QString& keyFields, const Answers& answers);

}  // namespace lodrix
