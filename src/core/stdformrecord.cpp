/*
 * Carries out a record form's save. Aceptar checks the company and the user's permission, then
 * lets askBeforeSave ask gapSearch's question before anything locks the file. saveInTransaction
 * then runs Save inside one write transaction. Save copies each bound field into the dataset row
 * and numbers the key when its typed text asks for a number, using the gap choice that gapSearch
 * remembered. Messages raised during the save gather in alerts_ and are handed back, joined, only
 * after the transaction has ended.
 */
#include "core/stdformrecord.h"

#include "core/autonumber.h"
#include "core/compararcampos.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "platform/error.h"
#include "platform/sqldataset.h"

namespace lodrix {

namespace {

const QString kNoGapFound =
    QStringLiteral("No se ha encontrado ningún hueco en la numeración.\r\nEl registro será eliminado.");

}  // namespace

StdFormRecord::StdFormRecord(const RecordContext& context) : context_(context) {}

void StdFormRecord::showBoundFields() const
{
    for (const FieldBinding& binding : bindings_)
        binding.show(oTable()->FieldGet(binding.field));
}

Outcome StdFormRecord::gapSearch(const Answers& answers)
{
    // Reset first, so that a skipped or refused question never leaves an earlier yes in force for
    // numberKey.
    gapSearch_ = false;
    const QString typed = typedKey();
    if (cKeyField.isEmpty() || !asksForNumber(typed)
        || !numberingIsFull(*oEmpresa()->database(), oTable()->TableName(), cKeyField, int(typed.size())))
        return Outcome::done();
    const std::optional<bool> yes = answers.of(kGapQuestion);
    // Called with no answers, as the base askBeforeSave does, this returns the confirmation
    // request, which is not done, so the save is given up.
    if (!yes)
        return Outcome::confirm(kGapQuestion, true);
    gapSearch_ = *yes;
    return gapSearch_ ? Outcome::done() : Outcome::refused(kNoGapFound, MsgKind::Alert);
}

bool StdFormRecord::askBeforeSave()
{
    return gapSearch(Answers()).isDone();
}

bool StdFormRecord::Save()
{
    for (const FieldBinding& binding : bindings_)
        oTable()->FieldPut(binding.field, binding.value());
    return numberKey();
}

bool StdFormRecord::numberKey()
{
    if (cKeyField.isEmpty() || !oTable() || oTable()->FieldPos(cKeyField) < 0)
        return true;
    const QString typed = oTable()->FieldGet(cKeyField).toText();
    if (!asksForNumber(typed))
        return true;
    const auto key =
        automaticKey(*oEmpresa()->database(), oTable()->TableName(), cKeyField, int(typed.size()), gapSearch_);
    // With no key, the message waits in alerts_ and the false return makes saveInTransaction roll
    // the whole transaction back.
    if (!key) {
        alertAfterSave(kNoGapFound);
        return false;
    }
    oTable()->FieldPut(cKeyField, *key);
    return true;
}

Outcome StdFormRecord::Aceptar()
{
    LODRIX_PROCEDURE();
    if (!oEmpresa() || !oTable() || !oEmpresa()->database())
        return Outcome::refused();
    // Damage found since the form opened says so; a read-only user's form
    // takes no answer.
    if (!oEmpresa()->ACCEDER())
        return Outcome::refused(oEmpresa()->writeRefusal());
    if (!askBeforeSave())
        return Outcome::refused();
    alerts_.clear();
    const bool saved = saveInTransaction();
    // std::exchange empties alerts_, so that messages never carry into the next save; several
    // alerts are separated by a blank line.
    const QString alerts = std::exchange(alerts_, {}).join(QStringLiteral("\r\n\r\n"));
    if (!saved)
        return Outcome::refused(alerts, MsgKind::Alert);
    return Outcome::done(alerts, MsgKind::Alert);
}

bool StdFormRecord::saveInTransaction()
{
    bool written = false;
    try {
        const bool committed = inWriteTransactionOrRollBack(*oEmpresa()->database(), [&] {
            // A row the form writes itself skips the dataset's add, edit and update and the audit
            // row.
            if (savesOwnRow()) {
                if (!Save())
                    return WriteEnd::RollBack;
                written = true;
                return WriteEnd::Commit;
            }
            if (lNewRecord())
                oTable()->FastAddNew();
            else
                oTable()->FastEdit();
            if (!Save()) {
                oTable()->Cancel();
                return WriteEnd::RollBack;
            }
            // The audit row is written before FastUpdate, in the same transaction, so the row and
            // its audit commit or roll back together.
            RegistrarCambios();
            oTable()->FastUpdate();
            written = true;
            return WriteEnd::Commit;
        });
        // Once committed, the record is no longer new, so a second Aceptar edits the row instead
        // of adding another.
        if (committed)
            context_.newRecord = false;
        return committed;
    } catch (const Error& e) {
        // A failed commit rolled back a row the dataset already holds as
        // written: only reading it again shows what the file keeps.
        if (written) {
            try {
                oTable()->Refresh();
            } catch (const Error&) {
            }
        } else {
            oTable()->Cancel();
        }
        reportSqlError(e);
        return false;
    }
}

void StdFormRecord::RegistrarCambios()
{
    if (!oCaller() || !oCaller()->lRegistrarCambios || !oEmpresa())
        return;
    if (lNewRecord()) {
        // A new row is logged with its key values and no field changes; an edit is logged only
        // when some field changed.
        oEmpresa()->REGISTRAR(QStringLiteral("New"), oTable()->TableName(), KeyValues(), {});
        return;
    }
    const QString changes = COMPARARCAMPOS(*oTable());
    if (!changes.isEmpty())
        oEmpresa()->REGISTRAR(QStringLiteral("Upd"), oTable()->TableName(), KeyValues(), changes);
}

QString StdFormRecord::KeyValues() const
{
    return oTable() && oCaller() ? keyValuesText(*oTable(), oCaller()->cKeyFields) : QString();
}

}  // namespace lodrix
