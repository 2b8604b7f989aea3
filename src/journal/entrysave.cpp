#include "journal/entrysave.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "journal/audittext.h"
#include "journal/paymentyear.h"
#include "journal/yearendrefs.h"
#include "platform/databasewords.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

EntrySave::EntrySave(TEMPRESA& company, EntryState& state)
    : company_(company), db_(*company.database()), books_(std::make_unique<books::Books>(company)), s_(state)
{
}

EntrySave::~EntrySave() = default;

QString EntrySave::refusal(const EntryState& state)
{
    books::EntryCheck check;
    for (const JournalLine& l : state.aApuntes)
        check.add(l.Apunte, l.Debe, l.Haber);
    return check.refusal(state.fecha);
}

void EntrySave::run()
{
    LODRIX_PROCEDURE();
    inWriteTransaction(db_, [&] {
        write();
    });
    settle();
}

void EntrySave::write()
{
    // A new entry is numbered here, under the write lock: nothing was read of it.
    const bool stored = !s_.asiento.trimmed().isEmpty() && !s_.asiento.startsWith(QLatin1Char('?'));
    if (stored)
        books_->requireEntryAsRead({s_.fecha, s_.asiento}, s_.leido);
    number();
    company_.SAVELOG(QStringLiteral("Guardar asiento ") + dateToText(s_.fecha) + QLatin1Char(' ') + s_.asiento);
    writeLines();
    writeInvoices();
    writeBills();
    if (s_.aApuntes.isEmpty())
        clearYearEndReference(company_, s_.fecha, s_.asiento);
    s_.leido = books::entryVersion(db_, {s_.fecha, s_.asiento});
}

void EntrySave::settle()
{
    for (JournalLine& l : s_.aApuntes) {
        l.modif = false;
        l.ApunteCargado = l.Apunte;
    }
    s_.aBorrados.clear();
    s_.lModificado = false;
}

void EntrySave::number()
{
    if (!s_.asiento.trimmed().isEmpty() && !s_.asiento.startsWith(QLatin1Char('?')))
        return;
    s_.asiento = books_->nextEntryNumber(s_.fecha);
}

qint64 EntrySave::lastAuditRow() const
{
    return company_.logEnabled() ? db_.LastInsertRowId() : 0;
}

// The audit row the edit's commit writes; one this window already wrote
// for the entry takes the changes instead. Whether a row was queued.
bool EntrySave::RegistrarCambios(books::EntryEdit& edit)
{
    const QString text = CompararApuntes(s_.aAnterior, s_.aApuntes, s_.aBorrados);
    if (s_.nRegistroDatos != 0) {
        if (!text.isEmpty())
            db_.Execute(QStringLiteral("UPDATE RegistroDatos SET Info=? WHERE rowid=?"),
                        {Value(text), Value(s_.nRegistroDatos)});
        return false;
    }
    const QDate auditDate = s_.dFecha.isValid() ? s_.dFecha : s_.fecha;
    if (s_.aAnterior.isEmpty()) {
        edit.audit(QStringLiteral("New"), {}, books::EntryKey{auditDate, s_.asiento});
        return true;
    }
    if (text.isEmpty())
        return false;
    edit.audit(QStringLiteral("Upd"), text, books::EntryKey{auditDate, s_.cAsiento});
    return true;
}

// The removed lines go, the changed ones are rewritten and the new ones
// inserted, in one edit whose commit checks the balance and writes the
// audit row; new lines learn their row ids.
void EntrySave::writeLines()
{
    QList<books::LineRemoval> removed;
    for (const RemovedLine& r : std::as_const(s_.aBorrados))
        removed << books::LineRemoval{r.rowId, r.apunte, r.iva ? r.iva->rowId : 0, r.efecto ? r.efecto->rowId : 0,
                                      r.clearBillLink};
    QList<books::LineChange> changes;
    QList<JournalLine*> written;
    for (JournalLine& l : s_.aApuntes) {
        if (!l.modif)
            continue;
        changes << books::LineChange{l.stored(), l.RowId != 0 ? l.ApunteCargado : QString()};
        written << &l;
    }
    books::EntryEdit edit = books_->editEntry({s_.fecha, s_.asiento}, books::BalancePolicy::Balanced);
    const bool audited = RegistrarCambios(edit);
    edit.replace(removed, changes);
    edit.commit();
    // Remembered, so saving again updates it.
    if (audited)
        s_.nRegistroDatos = lastAuditRow();
    for (qsizetype i = 0; i < written.size(); ++i)
        written.at(i)->RowId = changes.at(i).line.rowId;
}

void EntrySave::writeInvoices()
{
    QString remembered = QStringLiteral("·");
    for (JournalLine& l : s_.aApuntes) {
        const QString key = QString(l.bookType()) + l.NumDoc;
        if (!l.modif || l.NumDoc.isEmpty() || key == remembered)
            continue;
        remembered = key;
        // An invoice not loaded moved with its line in updateChanged().
        if (l.iva)
            writeInvoice(l);
    }
}

void EntrySave::writeInvoice(JournalLine& line)
{
    books_->placeInvoice(*line.iva, {s_.fecha, s_.asiento}, line.Apunte);
}

void EntrySave::writeBills()
{
    for (qsizetype i = s_.aApuntes.size() - 1; i >= 0; --i) {
        JournalLine& l = s_.aApuntes[i];
        if (!l.modif || !l.hasBill())
            continue;
        // A bill not loaded moved with its line in updateChanged().
        if (l.efecto)
            writeBill(l);
    }
}

void EntrySave::writeBill(JournalLine& line)
{
    books_->placeBill(*line.efecto, {s_.fecha, s_.asiento}, line.Apunte);
}

Outcome EntryModel::BtnSaveClick(bool reload)
{
    if (!s_.lModificado)
        return Outcome::refused();
    // Damage found in the file says so; a read-only user is refused quietly.
    if (!company_.ACCEDER(QStringLiteral("Diario")))
        return Outcome::refused(company_.writeRefusal());
    if (s_.aApuntes.isEmpty() && s_.aBorrados.isEmpty() && s_.aAnterior.isEmpty()) {
        s_.lModificado = false;  // lines added and removed again: nothing was ever stored
        return Outcome::refused();
    }
    if (const QString why = EntrySave::refusal(s_); !why.isEmpty())
        return Outcome::refused(why);
    for (const JournalLine& l : std::as_const(s_.aApuntes))
        if (l.iva)
            if (const QString why = paymentsRefusal(company_, *l.iva); !why.isEmpty())
                return Outcome::refused(why);
    EntryState work = s_;
    try {
        EntrySave(company_, work).run();
    } catch (const Error& e) {
        // Refused by the file's check (damage found, its wait cancelled), or
        // because another workstation changed the entry: said as a refusal,
        // in its own words.
        if (isRefusalInUsersWords(e))
            return Outcome::refused(e.description());
        reportSqlError(e);
        return Outcome::refused(QStringLiteral("El asiento no ha sido guardado."));
    }
    s_ = std::move(work);
    // Only an emptied entry writes to Config (its year-end reference).
    if (company_.configTable() && s_.aApuntes.isEmpty())
        company_.configTable()->Refresh();
    if (reload)
        Load(s_.fecha, s_.asiento);
    return Outcome::done();
}

}  // namespace lodrix
