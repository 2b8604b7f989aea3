/*
 * Copies a new company's starting data from another company file: copyFromCompany attaches the
 * source file under kCopySourceAlias, adds a line to the destination's Log table, then runs a
 * fixed list of steps. The steps cover settings, accounts, subaccounts, concepts and states, fixed
 * assets and premises. Each step fills destination tables with INSERT … SELECT from the attached
 * tables and runs in a transaction of its own, so one failed step leaves the others' work in
 * place. The result tells whether the source could be attached and whether every step succeeded.
 */
#include "lifecycle/companycopy.h"

#include "assets/assetstore.h"
#include "assets/premises.h"
#include "books/books.h"
#include "core/attachdatabase.h"
#include "core/companycodes.h"
#include "core/programstate.h"
#include "core/ratelists.h"
#include "core/schema.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "lifecycle/steplog.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace lodrix {

namespace {

// The settings a new company takes from its source. The year-end links and
// state, the font and the company's own name, year and plan are its own.
QStringList copiedSettings()
{
    // The fixed columns come first; the account ranges and the format and import settings are
    // appended below.
    QStringList columns = {
        QStringLiteral("RazonSocial"), QStringLiteral("NIF"),        QStringLiteral("Domicilio"),
        QStringLiteral("Poblacion"),   QStringLiteral("Provincia"),  QStringLiteral("CPostal"),
        QStringLiteral("Telefono"),    QStringLiteral("Contacto"),   QStringLiteral("EMail"),
        QStringLiteral("Web"),         QStringLiteral("IVASopor"),   QStringLiteral("IVAReper"),
        QStringLiteral("EfCobrar"),    QStringLiteral("EfPagar"),    QStringLiteral("Retenciones"),
        QStringLiteral("IRPF"),        QStringLiteral("Perd_Gana"),  QStringLiteral("PartPend"),
        QStringLiteral("TiposIva"),    QStringLiteral("TiposRec"),   QStringLiteral("TiposIgic"),
        QStringLiteral("TiposRecIgic"),
    };
    // Adds twenty columns, one CtaIni/CtaFin pair for each group from 30 to 39, e.g. CtaIni30,
    // CtaFin30, …, CtaIni39, CtaFin39.
    for (int group = 30; group <= 39; ++group)
        columns << QStringLiteral("CtaIni%1").arg(group) << QStringLiteral("CtaFin%1").arg(group);
    columns << QStringLiteral("FSubcue") << QStringLiteral("FDiario") << QStringLiteral("Separ")
            << QStringLiteral("FormatoDOS") << QStringLiteral("FormatoDatos") << QStringLiteral("AvisoImportar")
            << QStringLiteral("SaveDiario") << QStringLiteral("Clave") << QStringLiteral("Titulo")
            << QStringLiteral("ImpTitulo") << QStringLiteral("ImpFecha") << QStringLiteral("Periodic340")
            << QStringLiteral("RutasAjenas");
    return columns;
}

// "INSERT INTO table(columns) SELECT expressions FROM DBSource.table"; an
// empty expression copies the column as it is.
void copyTable(SqliteDataSource& db, const QString& table, const QList<QPair<QString, QString>>& columns)
{
    QStringList names;
    QStringList expressions;
    // Names and expressions stay parallel, so the i-th expression fills the i-th column: {Codigo,
    // ""} and {Ctrl347, "IfNull(Ctrl347,'')"} give "INSERT INTO t(Codigo,Ctrl347) SELECT
    // Codigo,IfNull(Ctrl347,'') FROM <alias>.t".
    for (const auto& [name, expression] : columns) {
        names << name;
        expressions << (expression.isEmpty() ? name : expression);
    }
    db.Execute(QStringLiteral("INSERT INTO ") + table + QLatin1Char('(') + names.join(QLatin1Char(',')) + QStringLiteral(") SELECT ")
               + expressions.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + kCopySourceAlias + QLatin1Char('.') + table);
}

// Every column is copied unchanged, under the same name in both files.
void copyTable(SqliteDataSource& db, const QString& table, const QStringList& columns)
{
    QList<QPair<QString, QString>> plain;
    for (const QString& column : columns)
        plain.append({column, QString()});
    copyTable(db, table, plain);
}

void copySettings(SqliteDataSource& db, const CompanyCopy& copy)
{
    // The destination's name, date and plan are read before the delete so they can be written back
    // over the copied row.
    const Row own = db.QueryRow(QStringLiteral("SELECT Nombre,Fecha,PGC2008 FROM Config"));
    db.Execute(QStringLiteral("DELETE FROM Config"));
    const QString columns = copiedSettings().join(QLatin1Char(','));
    db.Execute(QStringLiteral("INSERT INTO Config(") + columns + QStringLiteral(") SELECT ") + columns + QStringLiteral(" FROM ")
               + kCopySourceAlias + QStringLiteral(".Config WHERE RowId=1"));
    // Without the source's row the company would be left with no settings at all.
    if (db.Changes() != 1)
        throw Error(QStringLiteral("CrearEmpresa"),
                    QStringLiteral("La empresa ") + copy.sourceCode + QStringLiteral(" no tiene configuración."));
    // Version and VersionDB are not in the copied list, so they are stamped here with this
    // program's and schema's values, together with the destination's own name, date and plan.
    db.Execute(QStringLiteral("UPDATE Config SET Nombre=?,Fecha=?,PGC2008=?,Version=?,VersionDB=?"),
               {own.value(0), own.value(1), own.value(2), Value(programVersion()), Value(kSchemaVersion)});
    // For a source code not starting with a digit, the copied rate lists are replaced by those for
    // the year of the destination's Fecha.
    if (isModelCompanyCode(copy.sourceCode)) {
        const RateLists rates = rateListsForYear(own.value(1).toDate().year());
        db.Execute(QStringLiteral("UPDATE Config SET TiposIva=?,TiposRec=?,TiposIgic=?,TiposRecIgic=?"),
                   {Value(rates.iva), Value(rates.rec), Value(rates.igic), Value(rates.recIgic)});
    }
}

void copyAccounts(SqliteDataSource& db, const CompanyCopy&)
{
    copyTable(db, QStringLiteral("Cuentas"), {QStringLiteral("Codigo"), QStringLiteral("Titulo"), QStringLiteral("Tipo")});
}

// The addresses go with the rest of the subaccount's data: a new fiscal
// year must not lose them.
void copySubaccounts(SqliteDataSource& db, const CompanyCopy&)
{
    // Null Ctrl347 and Avisar values arrive as empty strings; the other columns are copied as they
    // are.
    copyTable(db, QStringLiteral("Subcuentas"),
              {{QStringLiteral("Codigo"), {}}, {QStringLiteral("Titulo"), {}}, {QStringLiteral("NIF"), {}},
               {QStringLiteral("TipoNIF"), {}}, {QStringLiteral("RazonSocial"), {}}, {QStringLiteral("Domicilio"), {}},
               {QStringLiteral("Poblacion"), {}}, {QStringLiteral("Provincia"), {}}, {QStringLiteral("CPostal"), {}},
               {QStringLiteral("Pais"), {}}, {QStringLiteral("EMail"), {}}, {QStringLiteral("Web"), {}}, {QStringLiteral("Tipo"), {}},
               {QStringLiteral("Ctrl347"), QStringLiteral("IfNull(Ctrl347,'')")},
               {QStringLiteral("Avisar"), QStringLiteral("IfNull(Avisar,'')")}, {QStringLiteral("Observaciones"), {}}});
    // Subaccounts whose NIF type came across empty get type 1.
    db.Execute(QStringLiteral("UPDATE Subcuentas SET TipoNif=1 WHERE TipoNif=''"));
}

void copyConceptsAndStates(SqliteDataSource& db, const CompanyCopy&)
{
    copyTable(db, QStringLiteral("Conceptos"), {QStringLiteral("Codigo"), QStringLiteral("Descri")});
    copyTable(db, QStringLiteral("Estados"), {QStringLiteral("Codigo"), QStringLiteral("Descri")});
}

void copyAssets(SqliteDataSource& db, const CompanyCopy&)
{
    copyTable(db, QStringLiteral("Inmovilizado"), assetColumns());
    books::NoAudit noAudit;
    // The depreciation rows are copied in the same step as the asset cards, so both commit or both
    // roll back.
    books::Books(db, noAudit).copyDepreciationRows(kCopySourceAlias);
}

void copyPremises(SqliteDataSource& db, const CompanyCopy&)
{
    copyTable(db, QStringLiteral("Inmuebles"), premisesColumns());
}

struct CopyStep {
    const char* title;
    std::function<void(SqliteDataSource&, const CompanyCopy&)> run;
};

const QList<CopyStep>& copySteps()
{
    // Built once on first use; the steps run in this order, and each title is the caption passed
    // to the step log.
    static const QList<CopyStep> steps = {
        {"Importando CONFIGURACION...", copySettings},
        {"Importando CUENTAS...", copyAccounts},
        {"Importando SUBCUENTAS...", copySubaccounts},
        {"Importando CONCEPTOS y ESTADOS...", copyConceptsAndStates},
        {"Importando FICHAS DE INMOVILIZADO...", copyAssets},
        {"Importando INMUEBLES...", copyPremises},
    };
    return steps;
}

// One step in one transaction: it is copied whole or not at all.
bool runStep(SqliteDataSource& db, const CopyStep& step, const CompanyCopy& copy, StepLog& log)
{
    log.begin(QString::fromUtf8(step.title));
    // The returned flag tells whether the step's transaction was written; it is passed to the log
    // before being returned.
    const bool succeeded = writeTransaction(db, [&] { step.run(db, copy); });
    log.end(succeeded);
    return succeeded;
}

}  // namespace

bool isModelCompanyCode(const QString& code)
{
    // A model company code is one whose first character is not a digit: "A01" is one, "001" is
    // not, and an empty code never is.
    return !code.isEmpty() && !code[0].isDigit();
}

CompanyCopyResult copyFromCompany(SqliteDataSource& target, const CompanyCopy& copy, StepLog& log)
{
    CompanyCopyResult result;
    // Attaching a missing file would create an empty one.
    if (!companyFileExists(copy.sourceCode, copy.folder))
        return result;
    std::unique_ptr<AttachedCompany> source;
    try {
        // If the attach throws, the result is returned without attached being set, and no step
        // runs.
        source = std::make_unique<AttachedCompany>(target, companyFile(copy.sourceCode, copy.folder), kCopySourceAlias);
    } catch (const Error&) {
        return result;
    }
    result.attached = true;
    // Starts true and is cleared by the first step that fails.
    result.succeeded = true;
    try {
        // A failure to write the log line is reported but does not stop the copy.
        target.Execute(QStringLiteral("INSERT INTO Log(Fecha,Info) VALUES(local_timestamp(),?)"),
                       {Value(QStringLiteral("Importar configuración y PGC desde empresa ") + copy.sourceCode)});
    } catch (const Error& e) {
        reportSqlError(e);
    }
    for (const CopyStep& step : copySteps())
        result.succeeded = runStep(target, step, copy, log) && result.succeeded;
    return result;
}

}  // namespace lodrix
