#pragma once
// A fixed asset in the company file: its row, its schedule rows and the
// subaccounts its save creates. The asset form's save and the register's
// delete run these inside their one transaction; the year-end reads and
// rewrites the schedule through loadSchedule and writeSchedule.

#include "assets/schedule.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lodrix {

class SqliteDataSource;
class SqliteDataset;
class TEMPRESA;

// What the asset form edits.
struct AssetValues {
    QString ctaInmovilizado;
    QString ctaAmortizacion;
    QString ctaGasto;
    QString descripcion;
    QString proveedor;
    QDate fechaAdquisicion;
    QString nFactura;
    Amount valorAdquisicion;
    Amount valorInicial;
    Amount valorResidual;
    int periodo = 0;
    QDate fechaInicio;

    ScheduleTerms terms() const { return {valorInicial, valorResidual, periodo, fechaInicio}; }
};

// A subaccount the save creates when it is missing; tipo "D" or "H".
struct NewSubaccount {
    QString code;
    QString title;
    QString tipo;
};

// The columns of an asset's row, its subaccount first: what a copy of the
// register into another company writes.
const QStringList& assetColumns();

// The asset's schedule rows in period order.
Schedule loadSchedule(SqliteDataSource& db, const QString& assetCode);
// Stores the schedule as periods 1..n: an existing period gets its date and
// quota and keeps what the year-end wrote; a posted period is never changed;
// periods past n are deleted.
void writeSchedule(SqliteDataSource& db, const QString& assetCode, const Schedule& schedule);
// Inserts the subaccounts that do not exist yet.
void createMissingSubaccounts(SqliteDataSource& db, const QList<NewSubaccount>& subaccounts);

// Everything of an asset's save but the audit row and the row's write: the
// company log line, the values into the row (accumulated and pending
// recomputed from the schedule), the schedule, the missing subaccounts.
// Runs inside the caller's transaction.
void saveAssetDetails(TEMPRESA& company, SqliteDataset& row, const AssetValues& values, const Schedule& schedule,
                      const QList<NewSubaccount>& subaccounts);

// Deletes the current asset of the list with its schedule, its log line and
// its "Del" audit row in one transaction; its subaccounts and entries stay.
// False, with the error reported, when a statement failed.
bool deleteAsset(TEMPRESA& company, SqliteDataset& rows, const QString& keyFields);

}  // namespace lodrix
