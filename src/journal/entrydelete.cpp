/*
 * Deletes the shown entry, optionally with its portfolio bills, and moves the window on. Borrar
 * asks two confirmations and, when bills hang on the entry, whether to delete them too.
 * deleteEntry then works in one write transaction: it checks the entry against the version read,
 * logs and audits its stored lines, deletes it and clears any year-end reference to it. Afterwards
 * the window shows the next entry, the previous one or a new blank one.
 */
#include "books/books.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "journal/entrymodel.h"
#include "journal/yearendrefs.h"
#include "platform/clock.h"
#include "platform/databasewords.h"
#include "platform/dates.h"
#include "platform/error.h"

namespace lodrix {

namespace {

const QString kAskBills = QStringLiteral(
    "El asiento tiene efectos en cartera.\r\n\r\n¿ Desea eliminar también los efectos ?");

QString storedLinesText(SqliteDataSource& db, const QDate& fecha, const QString& asiento)
{
    QStringList lines;
    const QList<Row> rows = db.QueryArray(
        QStringLiteral("SELECT Cuenta,DH,Concepto,Debe,Haber FROM Diario WHERE Fecha=? AND Asiento=? ORDER BY Apunte"),
        {Value(fecha), Value(asiento)});
    for (const Row& r : rows) {
        QStringList values;
        for (const Value& v : r)
            values << v.toDisplayText();
        lines << values.join(QLatin1Char(','));
    }
    return lines.join(QStringLiteral("\r\n"));
}

void deleteEntry(TEMPRESA& company, const QDate& fecha, const QString& asiento, const books::ReadVersion& read,
                 bool deleteBills)
{
    SqliteDataSource& db = *company.database();
    inWriteTransaction(db, [&] {
        books::Books books(company);
        // Checked first, so nothing is logged or deleted when another workstation changed the
        // entry.
        books.requireEntryAsRead({fecha, asiento}, read);
        company.SAVELOG(QStringLiteral("Borrar asiento ") + dateToText(fecha) + QLatin1Char(' ') + asiento);
        // The audit text is read before the delete, while the lines still exist.
        books.auditEntry(QStringLiteral("Del"), {fecha, asiento}, storedLinesText(db, fecha, asiento));
        books.deleteEntry({fecha, asiento}, deleteBills ? books::EntryBills::Delete : books::EntryBills::Unlink);
        clearYearEndReference(company, fecha, asiento);
    });
}

}  // namespace

void EntryModel::Nuevo()
{
    Load(currentDate(), QStringLiteral("??????"));
}

Outcome EntryModel::Borrar(const Answers& answers)
{
    if (s_.aApuntes.isEmpty() || !company_.ACCEDER(QStringLiteral("Diario")))
        return Outcome::refused();
    // An outcome from untilYes ends the call, so both questions must be answered before anything
    // is read.
    for (const QString& question : {QStringLiteral("¿Desea eliminar completamente este asiento?"), QStringLiteral("¿Está seguro?")}) {
        if (std::optional<Outcome> stop = untilYes(answers, question, false))
            return *stop;
    }
    SqliteDataSource& db = *company_.database();
    bool deleted = false;
    try {
        const bool hasBills = !db.QueryValue(QStringLiteral("SELECT 1 FROM Cartera WHERE FAsiento=? AND Asiento=? LIMIT 1"),
                                             {}, {Value(s_.fecha), Value(s_.asiento)})
                                   .isNil();
        // Without an answer to the bills question the call returns it, with no as the default, and
        // is made again with the answer.
        if (hasBills && !answers.of(kAskBills))
            return Outcome::confirm(kAskBills, false);
        const bool deleteBills = hasBills && *answers.of(kAskBills);
        deleteEntry(company_, s_.fecha, s_.asiento, s_.leido, deleteBills);
        deleted = true;
    } catch (const Error& e) {
        // Another workstation changed the entry since it was shown: the
        // window keeps it, and says so.
        if (e.code() == kChangedElsewhereCode)
            return Outcome::refused(e.description());
        reportSqlError(e);
    }
    // Reached also after a reported database error: the window still leaves the entry.
    if (company_.configTable())
        company_.configTable()->Refresh();
    // The unsaved changes go with the entry, whatever the outcome.
    s_.lModificado = false;
    // Moves to the next entry, else the previous one, else a new blank entry when the journal has
    // none.
    if (!Siguiente() && !Anterior())
        Nuevo();
    return deleted ? Outcome::done() : Outcome::refused();
}

}  // namespace lodrix
