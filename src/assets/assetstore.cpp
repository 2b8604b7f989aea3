/*
 * Reads and writes a fixed asset and its depreciation schedule in the company database.
 * saveAssetDetails fills the caller's dataset row from the form's values, with Acumulado from the
 * schedule's posted amounts and Pendiente derived from it. It then writes the schedule through
 * Books and inserts any missing subaccounts; the caller commits. deleteAsset wraps the schedule
 * delete, log line, audit row and row delete in writeTransaction, and refreshes the dataset when
 * that fails.
 */
#include "assets/assetstore.h"

#include "books/books.h"
#include "core/compararcampos.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "platform/error.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

const QStringList& assetColumns()
{
    // The static returns the same list object on every call.
    static const QStringList columns = {
        QStringLiteral("CtaInmovilizado"), QStringLiteral("CtaAmortizacion"),  QStringLiteral("CtaGasto"),
        QStringLiteral("Descripcion"),     QStringLiteral("FechaAdquisicion"), QStringLiteral("NFactura"),
        QStringLiteral("Proveedor"),       QStringLiteral("ValorAdquisicion"), QStringLiteral("ValorInicial"),
        QStringLiteral("ValorResidual"),   QStringLiteral("Periodo"),          QStringLiteral("FechaInicio"),
        QStringLiteral("Acumulado"),       QStringLiteral("Pendiente")};
    return columns;
}

Schedule loadSchedule(SqliteDataSource& db, const QString& assetCode)
{
    Schedule schedule;
    // The rows are read in Periodo order, so the list order follows the periods.
    for (const Row& row : db.QueryArray(QStringLiteral("SELECT Fecha,Cuota,Amortizado,Asiento,Apunte FROM Amortizaciones "
                                                       "WHERE CtaInmovilizado=? ORDER BY Periodo"),
                                        {Value(assetCode)}))
        schedule << ScheduleRow{row.value(0).toDate(), Amount::fromValue(row.value(1)),
                                Amount::fromValue(row.value(2)), row.value(3).toText(), row.value(4).toText()};
    return schedule;
}

void writeSchedule(SqliteDataSource& db, const QString& assetCode, const Schedule& schedule)
{
    QList<books::Books::ScheduledQuota> quotas;
    // Only each row's date and quota go to Books; the posted amount, entry and line are not
    // passed.
    for (const ScheduleRow& row : schedule)
        quotas << books::Books::ScheduledQuota{row.fecha, row.cuota};
    books::NoAudit noAudit;
    books::Books(db, noAudit).writeDepreciationSchedule(assetCode, quotas);
}

void createMissingSubaccounts(SqliteDataSource& db, const QList<NewSubaccount>& subaccounts)
{
    // The NOT EXISTS makes the insert do nothing for a code already present, so an existing
    // subaccount or a code listed twice is left as it is.
    for (const NewSubaccount& sub : subaccounts)
        db.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) SELECT ?,?,? "
                                  "WHERE NOT EXISTS (SELECT 1 FROM Subcuentas WHERE Codigo=?)"),
                   {Value(sub.code), Value(sub.title), Value(sub.tipo), Value(sub.code)});
}

void saveAssetDetails(TEMPRESA& company, SqliteDataset& row, const AssetValues& values, const Schedule& schedule,
                      const QList<NewSubaccount>& subaccounts)
{
    SqliteDataSource& db = *company.database();
    company.SAVELOG(QStringLiteral("Save inmovilizado ") + values.ctaInmovilizado);
    // Acumulado sums amortizado, the amounts posted, not the planned quotas. For example, 10,000
    // initial, 1,000 residual and 1,800 posted give Pendiente 10,000 − 1,000 − 1,800 = 7,200.
    const Amount acumulado = postedSum(schedule);
    const QList<std::pair<const char*, Value>> fields = {
        {"CtaInmovilizado", Value(values.ctaInmovilizado)},
        {"CtaAmortizacion", Value(values.ctaAmortizacion)},
        {"CtaGasto", Value(values.ctaGasto)},
        {"Descripcion", Value(values.descripcion)},
        {"Proveedor", Value(values.proveedor)},
        {"FechaAdquisicion", Value(values.fechaAdquisicion)},
        {"NFactura", Value(values.nFactura)},
        {"ValorAdquisicion", values.valorAdquisicion.toValue()},
        {"ValorInicial", values.valorInicial.toValue()},
        {"ValorResidual", values.valorResidual.toValue()},
        {"Periodo", Value(values.periodo)},
        {"FechaInicio", Value(values.fechaInicio)},
        {"Acumulado", acumulado.toValue()},
        {"Pendiente", pendingDepreciation(values.valorInicial, values.valorResidual, acumulado).toValue()},
    };
    for (const auto& [field, value] : fields)
        row.FieldPut(QString::fromLatin1(field), value);
    // The schedule and subaccounts are written after the row's fields. They rely on the caller's
    // transaction to commit or roll back together with the row.
    writeSchedule(db, values.ctaInmovilizado, schedule);
    createMissingSubaccounts(db, subaccounts);
}

bool deleteAsset(TEMPRESA& company, SqliteDataset& rows, const QString& keyFields)
{
    LODRIX_PROCEDURE();
    // An empty list, or a position past the end, returns false without touching the database.
    if (rows.Eof() || rows.RecCount() == 0)
        return false;
    // The code is read before anything changes, so the log line and the schedule delete name the
    // asset being removed.
    const QString code = rows.FieldGet(QStringLiteral("CtaInmovilizado")).toText();
    const bool deleted = writeTransaction(*company.database(), [&] {
        company.SAVELOG(QStringLiteral("Borrar inmovilizado") + code);
        books::NoAudit noAudit;
        books::Books(*company.database(), noAudit).deleteDepreciationSchedule(code);
        // The key and field texts are taken before rows.Delete, while the dataset is still on the
        // asset.
        company.REGISTRAR(QStringLiteral("Del"), rows.TableName(), keyValuesText(rows, keyFields), fieldValuesText(rows));
        rows.Delete();
    });
    if (!deleted)
        rows.Refresh();
    return deleted;
}

}  // namespace lodrix
