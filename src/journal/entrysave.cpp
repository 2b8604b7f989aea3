#include "journal/entrysave.h"

#include "core/compararcampos.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "journal/audittext.h"
#include "journal/linenumbers.h"
#include "journal/recorddeletes.h"
#include "journal/vatregister.h"
#include "journal/yearendrefs.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/sqldataset.h"

namespace lodrix {

namespace {

const QString kSubsystem = QStringLiteral("DIARIO");

struct WrittenRecord {
    qint64 rowId = 0;
    bool added = false;
    QString changes;  // changed-fields text of an edited row
};

// Writes every field of the record into its stored row, or a new row when
// it has none. A record whose row is gone fails instead of being skipped.
WrittenRecord writeRecord(SqliteDataSource& db, const FieldRecord& record)
{
    const RecordFields& fields = record.fields();
    auto ds = db.Query(QStringLiteral("SELECT ") + fields.columnList() + QStringLiteral(" FROM ") + fields.table()
                           + QStringLiteral(" WHERE rowid=?"),
                       {Value(record.RowId)});
    if (!ds->lOpen())
        ds->Open();
    WrittenRecord written;
    written.added = record.RowId == 0;
    if (written.added) {
        ds->FastAddNew();
    } else {
        if (ds->RecCount() == 0)
            throw Error(kSubsystem, QStringLiteral("El registro de ") + fields.table()
                                        + QStringLiteral(" que se iba a modificar ya no existe."));
        ds->GoTop();
        ds->FastEdit();
    }
    for (int i = 0; i < fields.size(); ++i) {
        const QString& name = fields.list().at(i).name;
        const Value& value = record.values().at(i);
        const Value stored = ds->FieldGet(name);
        // An empty value over a NULL column is no change.
        if (!written.added && (stored == value || (stored.isNil() && value.isEmpty())))
            continue;
        ds->FieldPut(name, value);
    }
    if (!written.added)
        written.changes = COMPARARCAMPOS(*ds);
    ds->FastUpdate();
    written.rowId = ds->RowId();
    return written;
}

// The audit row of a written invoice or bill: "New", or "Upd" with the
// changed fields when there are any.
void auditWritten(TEMPRESA& company, const FieldRecord& record, const WrittenRecord& written, const QStringList& keyFields)
{
    QStringList parts;
    for (const QString& f : keyFields)
        parts << record.get(f).toDisplayText();
    const QString key = parts.join(QLatin1Char(','));
    if (written.added)
        company.REGISTRAR(QStringLiteral("New"), record.fields().table(), key, {});
    else if (!written.changes.isEmpty())
        company.REGISTRAR(QStringLiteral("Upd"), record.fields().table(), key, written.changes);
}

}  // namespace

EntrySave::EntrySave(TEMPRESA& company, EntryState& state) : company_(company), db_(*company.ODATABASE), s_(state) {}

QString EntrySave::refusal(const EntryState& state)
{
    Amount debe;
    Amount haber;
    for (const JournalLine& l : state.aApuntes) {
        debe += l.Debe;
        haber += l.Haber;
        if (!isValidLineNumber(l.Apunte))
            return QStringLiteral("El asiento no admite más apuntes: su numeración pasaría de 999999.");
    }
    if (debe != haber)
        return QStringLiteral("El asiento está descuadrado!");
    if (!state.fecha.isValid())
        return QStringLiteral("La fecha del asiento no es válida.");
    return {};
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
    number();
    company_.SAVELOG(QStringLiteral("Guardar asiento ") + dateToText(s_.fecha) + QLatin1Char(' ') + s_.asiento);
    RegistrarCambios();
    deleteRemoved();
    updateChanged();
    insertNew();
    writeInvoices();
    writeBills();
    if (s_.aApuntes.isEmpty())
        clearYearEndReference(company_, s_.fecha, s_.asiento);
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
    s_.asiento = nextEntryNumber(db_, s_.fecha);
}

qint64 EntrySave::lastAuditRow() const
{
    return company_.LLOGENABLED ? db_.LastInsertRowId() : 0;
}

void EntrySave::RegistrarCambios()
{
    const QString text = CompararApuntes(s_.aAnterior, s_.aApuntes, s_.aBorrados);
    if (s_.nRegistroDatos != 0) {
        if (!text.isEmpty())
            db_.Execute(QStringLiteral("UPDATE RegistroDatos SET Info=? WHERE rowid=?"),
                        {Value(text), Value(s_.nRegistroDatos)});
        return;
    }
    const QDate auditDate = s_.dFecha.isValid() ? s_.dFecha : s_.fecha;
    if (s_.aAnterior.isEmpty()) {
        // Remembered like the "Upd" row, so saving again updates it.
        company_.REGISTRAR(QStringLiteral("New"), QStringLiteral("Diario"),
                           dateToText(auditDate) + QLatin1Char(',') + s_.asiento, {});
        s_.nRegistroDatos = lastAuditRow();
    } else if (!text.isEmpty()) {
        company_.REGISTRAR(QStringLiteral("Upd"), QStringLiteral("Diario"),
                           dateToText(auditDate) + QLatin1Char(',') + s_.cAsiento, text);
        s_.nRegistroDatos = lastAuditRow();
    }
}

// A record of a removed line is deleted only when its row belongs to this
// entry: an unsaved duplicate number must never reach another entry's rows.
void EntrySave::requireOwnRow(const QString& table, qint64 rowId)
{
    const Row r = db_.QueryRow(QStringLiteral("SELECT FAsiento,Asiento FROM ") + table + QStringLiteral(" WHERE rowid=?"),
                               {Value(rowId)});
    if (r.isEmpty() || r.value(0).toDate() != s_.fecha || r.value(1).toText() != s_.asiento)
        throw Error(kSubsystem, QStringLiteral("El registro de ") + table
                                    + QStringLiteral(" del apunte eliminado no pertenece a este asiento."));
}

void EntrySave::deleteRemoved()
{
    for (const RemovedLine& r : std::as_const(s_.aBorrados)) {
        if (r.rowId != 0)
            db_.Execute(QStringLiteral("DELETE FROM Diario WHERE rowid=?"), {Value(r.rowId)});
        if (r.iva && r.iva->RowId != 0) {
            requireOwnRow(QStringLiteral("LibroIva"), r.iva->RowId);
            deleteLibroIvaRow(company_, r.iva->RowId);
        }
        if (r.efecto && r.efecto->RowId != 0) {
            requireOwnRow(QStringLiteral("Cartera"), r.efecto->RowId);
            deleteCarteraRow(company_, r.efecto->RowId);
        }
        // The bill stays in the portfolio without a line: its number could
        // otherwise be taken by another line of the entry.
        if (r.clearBillLink && !r.apunte.isEmpty())
            db_.Execute(QStringLiteral("UPDATE Cartera SET FAsiento=NULL,Asiento='',Apunte='' WHERE FAsiento=? AND "
                                       "Asiento=? AND Apunte=?"),
                        {Value(s_.fecha), Value(s_.asiento), Value(r.apunte)});
    }
}

namespace {

ValueList lineValues(const JournalLine& l)
{
    return {Value(l.Cuenta),      Value(sideCode(l.side)),      Value(l.Concepto),
            l.Debe.toValue(),     l.Haber.toValue(), Value(l.Ctrl347 ? QStringLiteral("S") : QStringLiteral(" ")),
            Value(l.Punteo.left(1)), Value(l.Enlace), Value(l.NumDoc)};
}

}  // namespace

// From the last line up: insertions only raise numbers, so writing the
// highest first keeps (Fecha, Asiento, Apunte) unique after every statement.
void EntrySave::updateChanged()
{
    for (qsizetype i = s_.aApuntes.size() - 1; i >= 0; --i) {
        const JournalLine& l = s_.aApuntes.at(i);
        if (!l.modif || l.RowId == 0)
            continue;
        db_.Execute(QStringLiteral("UPDATE Diario SET Cuenta=?,DH=?,Concepto=?,Debe=?,Haber=?,Ctrl347=?,Punteo=?,"
                                   "Enlace=?,NumDoc=?,Apunte=? WHERE rowid=?"),
                    lineValues(l) << Value(l.Apunte) << Value(l.RowId));
        if (db_.Changes() != 1)
            throw Error(kSubsystem, QStringLiteral("El apunte ") + l.ApunteCargado
                                        + QStringLiteral(" ya no existe: otro usuario ha modificado el asiento."));
        // Its invoice, bill and depreciation row follow the line.
        if (!l.ApunteCargado.isEmpty())
            moveLinePointers(db_, s_.fecha, s_.asiento, l.ApunteCargado, l.Apunte);
    }
}

void EntrySave::insertNew()
{
    for (JournalLine& l : s_.aApuntes) {
        if (!l.modif || l.RowId != 0)
            continue;
        db_.Execute(QStringLiteral("INSERT INTO Diario(Cuenta,DH,Concepto,Debe,Haber,Ctrl347,Punteo,Enlace,NumDoc,"
                                   "Fecha,Asiento,Apunte) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"),
                    lineValues(l) << Value(s_.fecha) << Value(s_.asiento) << Value(l.Apunte));
        l.RowId = db_.LastInsertRowId();
    }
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
    TIva& invoice = *line.iva;
    ValueList oldKey;
    if (invoice.RowId != 0)
        oldKey = db_.QueryRow(QStringLiteral("SELECT Tipo,Fecha,NumDoc,Registro FROM LibroIva WHERE rowid=?"),
                              {Value(invoice.RowId)});
    if (invoice.isReceived() && invoice.Registro().trimmed().isEmpty())
        invoice.set(QStringLiteral("Registro"), nextRegistro(db_));
    invoice.set(QStringLiteral("FAsiento"), Value(s_.fecha));
    invoice.set(QStringLiteral("Asiento"), Value(s_.asiento));
    invoice.set(QStringLiteral("Apunte"), Value(line.Apunte));
    const WrittenRecord written = writeRecord(db_, invoice);
    auditWritten(company_, invoice, written, {QStringLiteral("Tipo"), QStringLiteral("Fecha"), QStringLiteral("NumDoc")});
    invoice.RowId = written.rowId;
    writePayments(invoice, oldKey);
}

void EntrySave::writePayments(const TIva& invoice, const ValueList& oldKey)
{
    const ValueList key = {Value(invoice.Tipo()), Value(invoice.Fecha()), Value(invoice.NumDoc()),
                           Value(invoice.Registro())};
    // Payments stored under the invoice's former key would be left behind.
    if (!oldKey.isEmpty() && oldKey != key)
        db_.Execute(QStringLiteral("DELETE FROM PagosIva WHERE Tipo=? AND Fecha=? AND NumDoc=? AND Registro=?"),
                    oldKey);
    for (int i = 0; i < invoice.aPagos.size(); ++i) {
        const PagoIva& p = invoice.aPagos.at(i);
        db_.Execute(QStringLiteral("REPLACE INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,MedioPago,"
                                   "Cuenta) VALUES(?,?,?,?,?,?,?,?,?)"),
                    ValueList(key) << Value(i + 1) << Value(p.fechaPago) << p.importe.toValue()
                                   << Value(p.medioPago) << Value(p.cuenta));
    }
    db_.Execute(QStringLiteral("DELETE FROM PagosIva WHERE Tipo=? AND Fecha=? AND NumDoc=? AND Registro=? AND Linea>=?"),
                ValueList(key) << Value(int(invoice.aPagos.size()) + 1));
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
    TEfecto& bill = *line.efecto;
    bill.set(QStringLiteral("FAsiento"), Value(s_.fecha));
    bill.set(QStringLiteral("Asiento"), Value(s_.asiento));
    bill.set(QStringLiteral("Apunte"), Value(line.Apunte));
    const WrittenRecord written = writeRecord(db_, bill);
    auditWritten(company_, bill, written,
                 {QStringLiteral("Tipo"), QStringLiteral("Fecha"), QStringLiteral("NumDoc"), QStringLiteral("NEfecto")});
    bill.RowId = written.rowId;
}

Outcome EntryModel::BtnSaveClick(bool reload)
{
    if (!s_.lModificado || !company_.ACCEDER(QStringLiteral("Diario")))
        return Outcome::refused();
    if (s_.aApuntes.isEmpty() && s_.aBorrados.isEmpty() && s_.aAnterior.isEmpty()) {
        s_.lModificado = false;  // lines added and removed again: nothing was ever stored
        return Outcome::refused();
    }
    if (const QString why = EntrySave::refusal(s_); !why.isEmpty())
        return Outcome::refused(why);
    EntryState work = s_;
    try {
        EntrySave(company_, work).run();
    } catch (const Error& e) {
        reportSqlError(e);
        return Outcome::refused(QStringLiteral("El asiento no ha sido guardado."));
    }
    s_ = std::move(work);
    // Only an emptied entry writes to Config (its year-end reference).
    if (company_.OCONFIG && s_.aApuntes.isEmpty())
        company_.OCONFIG->Refresh();
    if (reload)
        Load(s_.fecha, s_.asiento);
    return Outcome::done();
}

}  // namespace lodrix
