#include "core/stdformrecord.h"

#include "core/autonumber.h"
#include "core/compararcampos.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "platform/error.h"
#include "platform/prompter.h"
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

bool StdFormRecord::askBeforeSave()
{
    gapSearch_ = false;
    const QString typed = typedKey();
    if (cKeyField.isEmpty() || !asksForNumber(typed)
        || !numberingIsFull(*oEmpresa()->ODATABASE, oTable()->TableName(), cKeyField, int(typed.size())))
        return true;
    gapSearch_ = askGapSearch();
    if (!gapSearch_)
        MsgAlert(kNoGapFound);
    return gapSearch_;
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
        automaticKey(*oEmpresa()->ODATABASE, oTable()->TableName(), cKeyField, int(typed.size()), gapSearch_);
    if (!key) {
        alertAfterSave(kNoGapFound);
        return false;
    }
    oTable()->FieldPut(cKeyField, *key);
    return true;
}

bool StdFormRecord::Aceptar()
{
    LODRIX_PROCEDURE();
    if (!oEmpresa() || !oTable() || !oEmpresa()->ODATABASE || !oEmpresa()->ACCEDER())
        return false;
    if (!askBeforeSave())
        return false;
    alerts_.clear();
    const bool saved = saveInTransaction();
    for (const QString& text : std::as_const(alerts_))
        MsgAlert(text);
    alerts_.clear();
    return saved;
}

bool StdFormRecord::saveInTransaction()
{
    bool written = false;
    try {
        const bool committed = inWriteTransactionOrRollBack(*oEmpresa()->ODATABASE, [&] {
            if (lNewRecord())
                oTable()->FastAddNew();
            else
                oTable()->FastEdit();
            if (!Save()) {
                oTable()->Cancel();
                return WriteEnd::RollBack;
            }
            RegistrarCambios();
            oTable()->FastUpdate();
            written = true;
            return WriteEnd::Commit;
        });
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
