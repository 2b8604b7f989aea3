#pragma once
// The company database: its tables with their columns, indexes and keys, the
// triggers that keep the change log and the views. Every table and column
// name of the company file is declared here and nowhere else.

#include "platform/sqlitedatasource.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lodrix {

// The version that brought the record of imported entries
// (AsientosImportados) and the stamp of a company's data (Config.Sello,
// ImportEmpresa.Sello); an older file draws its stamp when it is rebuilt.
inline constexpr int kSchemaImportedEntries = 24;

// The version that records each imported entry's date and number as read
// and as posted (AsientosImportados.Fecha, Leido, Asiento).
inline constexpr int kSchemaImportedEntryKeys = 25;

// The schema version (program release) this program builds; stored in
// Config.VersionDB. Files of a lower version are rebuilt, of a higher one refused.
// Version 24 also grouped Listado347 by calendar year; its views are made
// again by that rebuild.
inline constexpr int kSchemaVersion = kSchemaImportedEntryKeys;

struct IndexDef {
    QString name;
    QStringList columns;
};

// One piece of a log row's text: label + ": " + the column's value (dates as
// dd/mm/yyyy).
struct LogInfoPart {
    QString label;
    QString column;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;
    // Prefix of the trigger names ("Diario" -> Diario_Append...); empty: the
    // table is not audited.
    QString triggerPrefix;
    bool updatesOnly = false;     // audited for updates only (Config)
    QList<LogInfoPart> logInfo;   // empty: the log text is ''

    // The column of that name (ignoring case), or nullptr.
    const ColumnDef* column(const QString& columnName) const;
};

// The 17 tables, in the order in which they are built.
const QList<TableDef>& companyTables();
// The table of that name (ignoring case); throws Error when there is none.
const TableDef& companyTable(const QString& name);

QString createIndexStatement(const QString& table, const IndexDef& index);
// The CREATE TRIGGER statements of one table, or of every table in build order.
QStringList triggerStatements(const TableDef& table);
QStringList triggerStatements();
// The CREATE VIEW statements, in creation order.
QStringList viewStatements();
// The condition on the invoice of a journal line (the row "LibroIva",
// NULL columns when the line has none) under which the return 347 counts
// it: the view Listado347 and the return's other readers share it.
QString listado347Counts();

// The journal summed per subaccount and month, kept beside `Diario` so that
// reports need not read every line: one row per (Cuenta, Mes) with Mes as
// year * 100 + month and the sums in whole cents. Triggers on `Diario` keep
// it up to date in the same transaction as every write, whoever writes.
inline const QString kJournalSumsTable = QStringLiteral("SaldosMes");
// The table and its triggers; the templates have neither, and their
// reports read the lines.
QString journalSumsTableStatement();
QStringList journalSumsTriggerStatements();
QStringList journalSumsTriggerNames();
// Refills the table from the journal's lines (after a bulk write made with
// its triggers set aside, or a rebuild).
void refillJournalSums(SqliteDataSource& db);
// The month key, the cents and the subaccount of a journal line as the
// triggers store them, for a line aliased `row`.
QString journalSumsMonthExpression(const QString& row);
QString journalSumsCentsExpression(const QString& column);
QString journalSumsCuentaExpression(const QString& row);

// The template companies ("---", "pgc", "pym", any case) have no triggers.
bool isTemplateCode(const QString& code);
// Three characters, each a letter, a digit or "-": safe inside a file name.
bool isValidCompanyCode(const QString& code);
// "Conta" + code + ".db"
QString companyFileName(const QString& code);

// Config.VersionDB of a connected file; 0 when it cannot be read.
int storedSchemaVersion(SqliteDataSource& db);

}  // namespace lodrix
