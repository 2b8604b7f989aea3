/*
 * Counts where a subaccount is named across the journal, invoices, bills, fixed assets and control
 * settings, and deletes it only when every count is zero. deleteSubaccount checks the uses, asks
 * for confirmation, then checks again inside the write transaction. Only then does it log, audit
 * and delete the current row. A use or a failure refreshes the dataset and refuses.
 */
#include "accounts/subaccountuse.h"

#include "core/compararcampos.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "platform/error.h"
#include "platform/sqldataset.h"

namespace lodrix {

namespace {

const QString kInUse = QStringLiteral("¡No se puede eliminar esta subcuenta porque tiene movimientos!");

// Binds the code once per column into an OR of equalities: for LibroIva this is "CliProv=? OR
// VentComp=?" with two parameters. Value(0) is the fallback when no value comes back.
qint64 count(SqliteDataSource& db, const QString& table, const QStringList& columns, const QString& code)
{
    ValueList params;
    for (qsizetype i = 0; i < columns.size(); ++i)
        params << Value(code);
    return db
        .QueryValue(QStringLiteral("SELECT Count(*) FROM ") + table + QStringLiteral(" WHERE ")
                        + columns.join(QStringLiteral("=? OR ")) + QStringLiteral("=?"),
                    Value(0), params)
        .toInt();
}

// Settings that generated lines post to: a subaccount they name must stay.
const QStringList kControlSettings = {
    QStringLiteral("EfCobrar"),    QStringLiteral("EfPagar"), QStringLiteral("IVAReper"),  QStringLiteral("IVASopor"),
    QStringLiteral("Retenciones"), QStringLiteral("IRPF"),    QStringLiteral("Perd_Gana"), QStringLiteral("PartPend"),
};

}  // namespace

SubaccountUses subaccountUses(SqliteDataSource& db, const QString& code)
{
    SubaccountUses uses;
    uses.journalLines = count(db, QStringLiteral("Diario"), {QStringLiteral("Cuenta")}, code);
    uses.invoices = count(db, QStringLiteral("LibroIva"), {QStringLiteral("CliProv"), QStringLiteral("VentComp")}, code);
    uses.bills = count(db, QStringLiteral("Cartera"), {QStringLiteral("Sujeto"), QStringLiteral("Banco")}, code);
    uses.fixedAssets = count(db, QStringLiteral("Inmovilizado"),
                             {QStringLiteral("CtaInmovilizado"), QStringLiteral("CtaAmortizacion"),
                              QStringLiteral("CtaGasto")},
                             code);
    // Compares Config's columns named in kControlSettings, so a subaccount set as any of them
    // counts as used.
    uses.settings = count(db, QStringLiteral("Config"), kControlSettings, code);
    return uses;
}

Outcome deleteSubaccount(TEMPRESA& company, SqliteDataset& rows, const QString& keyFields, const Answers& answers)
{
    LODRIX_PROCEDURE();
    // With no current row, the delete is refused without a message.
    if (rows.Eof() || rows.RecCount() == 0)
        return Outcome::refused();
    const QString code = rows.FieldGet(QStringLiteral("Codigo")).toText();
    const QString question = QStringLiteral("¿Desea eliminar este registro?");
    try {
        if (subaccountUses(*company.database(), code).any())
            return Outcome::refused(kInUse);
        // Any outcome that untilYes returns ends the delete here, before anything is written.
        if (std::optional<Outcome> stop = untilYes(answers, question, false))
            return *stop;
    } catch (const Error& e) {
        reportSqlError(e);
        rows.Refresh();
        return Outcome::refused();
    }
    // Asked again under the write lock: another workstation may have posted
    // to it while the question waited.
    bool used = false;
    const bool deleted = writeTransaction(*company.database(), [&] {
        used = subaccountUses(*company.database(), code).any();
        if (used)
            return;
        // The log and audit rows come before Delete, while the dataset still points at the row
        // whose key and field values they record.
        company.SAVELOG(QStringLiteral("Borrar subcuenta ") + code);
        company.REGISTRAR(QStringLiteral("Del"), rows.TableName(), keyValuesText(rows, keyFields),
                          fieldValuesText(rows));
        rows.Delete();
    });
    // A use found inside the transaction returns without writing and without throwing, so used is
    // tested as well as deleted. Refresh makes the dataset show the file as it now stands.
    if (!deleted || used) {
        rows.Refresh();
        return used ? Outcome::refused(kInUse) : Outcome::refused();
    }
    return Outcome::done();
}

}  // namespace lodrix
