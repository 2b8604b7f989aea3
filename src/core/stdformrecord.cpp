#include "core/stdformrecord.h"

#include "core/autonumber.h"
#include "core/compararcampos.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

namespace lodrix {

namespace {

const QString kNoGapFound =
    QStringLiteral("No se ha encontrado ningún hueco en la numeración.\r\nEl registro será eliminado.");

// Rolls back unless committed, so no early return or error leaves half a save.
class SaveTransaction {
public:
    explicit SaveTransaction(SqliteDataSource& db) : db_(db) { db_.BeginImmediate(); }
    ~SaveTransaction()
    {
        if (!committed_)
            rollBack();
    }
    void commit()
    {
        db_.CommitTrans();
        committed_ = true;
    }

private:
    void rollBack()
    {
        try {
            if (db_.inTransaction())
                db_.RollBackTrans();
        } catch (const Error&) {
            // The connection already dropped the transaction.
        }
    }
    SqliteDataSource& db_;
    bool committed_ = false;
};

}  // namespace

bool StdFormRecord::Save()
{
    return numberKey();
}

bool StdFormRecord::numberKey()
{
    if (cKeyField.isEmpty() || !oTable || oTable->FieldPos(cKeyField) < 0)
        return true;
    const QString typed = oTable->FieldGet(cKeyField).toText();
    if (!asksForNumber(typed))
        return true;
    const auto key = automaticKey(*oEmpresa->ODATABASE, oTable->TableName(), cKeyField, int(typed.size()));
    if (!key) {
        MsgAlert(kNoGapFound);
        return false;
    }
    oTable->FieldPut(cKeyField, *key);
    return true;
}

bool StdFormRecord::Aceptar()
{
    LODRIX_PROCEDURE();
    if (!oEmpresa || !oTable || !oEmpresa->ODATABASE || !oEmpresa->ACCEDER())
        return false;
    try {
        SaveTransaction transaction(*oEmpresa->ODATABASE);
        if (lNewRecord)
            oTable->FastAddNew();
        else
            oTable->FastEdit();
        if (!Save()) {
            oTable->Cancel();
            return false;
        }
        RegistrarCambios();
        oTable->FastUpdate();
        transaction.commit();
        lNewRecord = false;
        return true;
    } catch (const Error& e) {
        oTable->Cancel();
        reportSqlError(e);
        return false;
    }
}

void StdFormRecord::RegistrarCambios()
{
    if (!oCaller || !oCaller->lRegistrarCambios || !oEmpresa)
        return;
    if (lNewRecord) {
        oEmpresa->REGISTRAR(QStringLiteral("New"), oTable->TableName(), KeyValues(), {});
        return;
    }
    const QString changes = COMPARARCAMPOS(*oTable);
    if (!changes.isEmpty())
        oEmpresa->REGISTRAR(QStringLiteral("Upd"), oTable->TableName(), KeyValues(), changes);
}

QString StdFormRecord::KeyValues() const
{
    return oTable && oCaller ? keyValuesText(*oTable, oCaller->cKeyFields) : QString();
}

}  // namespace lodrix
