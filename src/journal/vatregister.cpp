#include "journal/vatregister.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"
#include "platform/dates.h"

namespace lodrix {

namespace {

// The received invoices entered in this fiscal year: the register follows
// the entry date, not the invoice's own (a December invoice entered in
// January is January's); an invoice without entry goes by its own date.
// Those the year-end carried over keep the numbers of the previous year's
// register, which is not this one.
const QString kReceivedOfTheYear =
    QStringLiteral("Upper(Tipo)='S' AND year(Coalesce(FAsiento,Fecha))=Coalesce((SELECT year(Min(Fecha)) FROM "
                   "Config),year(Coalesce(FAsiento,Fecha)))");

}  // namespace

QString nextRegistro(SqliteDataSource& db)
{
    books::NoAudit none;
    return books::Books(db, none).nextRegistro();
}

RegistroChange CambiarRegistro(TEMPRESA& company, const QString& from, const QString& to, WindowRead* shown)
{
    if (!company.ACCEDER(QStringLiteral("LibroIva")))
        return RegistroChange::NoRight;
    SqliteDataSource& db = *company.database();
    const QString target = sixDigits(to.trimmed().toLongLong());
    RegistroChange outcome = RegistroChange::Done;
    const bool written = writeTransaction(db, [&] {
        if (shown && shown->current(db) != shown->read) {
            outcome = RegistroChange::ChangedElsewhere;
            return;
        }
        if (db.QueryValue(QStringLiteral("SELECT Count(*) FROM LibroIva WHERE Registro=? AND ") + kReceivedOfTheYear,
                          {}, {Value(target)})
                .toInt()
            > 0) {
            outcome = RegistroChange::Exists;
            return;
        }
        if (target > nextRegistro(db)) {
            outcome = RegistroChange::Greater;
            return;
        }
        const Row invoice = db.QueryRow(
            QStringLiteral("SELECT Fecha,NumDoc,Tipo FROM LibroIva WHERE Registro=? AND ") + kReceivedOfTheYear,
            {Value(from)});
        if (invoice.isEmpty()) {
            outcome = RegistroChange::Failed;  // no invoice of this year has that number
            return;
        }
        company.SAVELOG(QStringLiteral("Cambiar nº registro libroiva de ") + from + QStringLiteral(" a ") + target);
        books::Books(company).changeRegistro(
            {invoice.value(2).toText(), invoice.value(0).toDate(), invoice.value(1).toText(), from}, target);
        if (shown)
            shown->read = shown->current(db);
    });
    return written ? outcome : RegistroChange::Failed;
}

QString registroChangeText(RegistroChange result)
{
    switch (result) {
    case RegistroChange::Exists:
        return QStringLiteral("Ya existe una factura con este número de registro");
    case RegistroChange::Greater:
        return QStringLiteral("El número de registro introducido es mayor que el último\r\nregistro actual.");
    case RegistroChange::ChangedElsewhere:
        return changedElsewhereText(QStringLiteral("la factura"));
    case RegistroChange::NoRight:
    case RegistroChange::Failed:
        return QStringLiteral("Se ha producido un error al grabar el registro.");
    case RegistroChange::Done:
        break;
    }
    return {};
}

}  // namespace lodrix
