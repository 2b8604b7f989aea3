/*
 * Converts a company's chart from 1990 codes to 2008 codes, reporting each stage through StepLog.
 * adaptTo2008Plan commits the plan marker and a log row first, then runs the account conversion
 * and the subaccount conversion, each in its own write transaction. Both conversions follow the
 * same order: every title is marked with "*", codes are moved through the correspondence rows, and
 * the 2008 chart rows are written over the result. The subaccount transaction also carries the
 * fixed assets' account columns and depreciation assets along with their subaccounts.
 */
#include "lifecycle/pgcadaptation.h"

#include "accounts/charts/chartfill.h"
#include "books/books.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "lifecycle/steplog.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <functional>

namespace lodrix {

namespace {

// Used in two places: markTitles puts it before every title, and convertCodes puts it before a
// code whose converted target is already taken.
const QChar kMark = u'*';

bool codeExists(SqliteDataSource& db, const QString& table, const QString& code)
{
    // QueryValue is nil when no row matches, so this is true when the code is present. The table
    // name is concatenated into the SQL; callers pass only "Cuentas" or "Subcuentas".
    return !db.QueryValue(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE Codigo=?"), {}, {Value(code)})
                .isNil();
}

void deleteCode(SqliteDataSource& db, const QString& table, const QString& code)
{
    db.Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Codigo=?"), {Value(code)});
}

// Changes the code and the title together. The title passed in has already lost the mark that
// markTitles added.
void recode(SqliteDataSource& db, const QString& table, const QString& code, const QString& newCode, const QString& title)
{
    db.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Codigo=?,Titulo=? WHERE Codigo=?"),
               {Value(newCode), Value(title), Value(code)});
}

// Each row as it was before any of them moved, so none is converted twice.
// A code already taken moves aside under "*" + code; when that is taken
// too, the row goes.
void convertCodes(SqliteDataSource& db, const QString& table)
{
    // Reading in code order settles collisions. If two codes convert to the same target, the lower
    // code takes it, and the higher one is moved aside under "*".
    const QList<Row> rows = db.QueryArray(QStringLiteral("SELECT Codigo,Titulo FROM ") + table + QStringLiteral(" ORDER BY Codigo"));
    for (const Row& row : rows) {
        const QString code = row.value(0).toText();
        const CorrespondenceRow* correspondence = findCorrespondence(code);
        if (!correspondence)
            continue;
        // A correspondence with no 2008 code means the row has no equivalent, so it is deleted.
        if (correspondence->code2008.isEmpty()) {
            deleteCode(db, table, code);
            continue;
        }
        // The 2008 code replaces as many leading characters as it has. For example, code2008 "215"
        // and code "2250001" give "215" + "0001" = "2150001".
        const QString converted = correspondence->code2008 + code.mid(correspondence->code2008.size());
        QString title = row.value(1).toText();
        // A row that has a correspondence drops the mark, so only rows without one keep the "*" in
        // their title.
        if (title.startsWith(kMark))
            title.remove(0, 1);
        // When the code does not change, the recode still runs so the title loses its mark.
        if (converted == code || !codeExists(db, table, converted))
            recode(db, table, code, converted, title);
        else if (!codeExists(db, table, kMark + converted))
            recode(db, table, code, kMark + converted, title);
        else
            deleteCode(db, table, code);
    }
    // Rows set aside return to their bare code when it is free. When it is taken, they are
    // deleted. Any code that already began with "*" is treated the same way.
    const QList<Row> setAside = db.QueryArray(QStringLiteral("SELECT Codigo FROM ") + table + QStringLiteral(" WHERE Substr(Codigo,1,1)='*'"));
    for (const Row& row : setAside) {
        const QString code = row.value(0).toText();
        if (codeExists(db, table, code.mid(1)))
            deleteCode(db, table, code);
        else
            db.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Codigo=? WHERE Codigo=?"), {Value(code.mid(1)), Value(code)});
    }
}

void markTitles(SqliteDataSource& db, const QString& table)
{
    // The prefix is added unconditionally, so a title that already began with "*" gets a second
    // one.
    db.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Titulo = '*' || Titulo"));
}

void adaptAccounts(SqliteDataSource& db, bool smallCompany)
{
    const QString table = QStringLiteral("Cuentas");
    markTitles(db, table);
    // The 1990 accounts that change code make room for the 2008 chart.
    for (const CorrespondenceRow& row : PGC2008CONVERTIR())
        if (row.code2008 != row.code1990)
            deleteCode(db, table, row.code1990);
    // Runs after the deletions above, so 1990 accounts whose code changes are no longer present to
    // be converted.
    convertCodes(db, table);
    // Comes last, so the 2008 chart rows are written over whatever the conversion left.
    replaceChartRows(db, table, PGC2008(smallCompany));
}

// The fixed assets point at subaccounts; they move with them.
void adaptAssetAccounts(SqliteDataSource& db)
{
    const QString table = QStringLiteral("Inmovilizado");
    for (const char* name : {"CtaInmovilizado", "CtaAmortizacion", "CtaGasto"}) {
        const QString column = QString::fromLatin1(name);
        const QList<Row> rows = db.QueryArray(QStringLiteral("SELECT RowId,") + column + QStringLiteral(" FROM ") + table);
        for (const Row& row : rows) {
            const QString converted = CONVERTIRCTA(row.value(1).toText());
            // An empty result or an unchanged code leaves the column as it is.
            if (!converted.isEmpty() && converted != row.value(1).toText())
                db.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral("=? WHERE RowId=?"),
                           {Value(converted), row.value(0)});
        }
    }
    books::NoAudit noAudit;
    // Uses the same CONVERTIRCTA mapping as the columns above, inside the subaccount transaction.
    books::Books(db, noAudit).recodeDepreciationAssets([](const QString& code) { return CONVERTIRCTA(code); });
}

void adaptSubaccounts(SqliteDataSource& db, bool smallCompany)
{
    const QString table = QStringLiteral("Subcuentas");
    markTitles(db, table);
    convertCodes(db, table);
    replaceChartRows(db, table, accountLevelSubaccounts(PGC2008(smallCompany)));
    // Deletes subaccounts whose characters five to ten are all zeros and whose title still carries
    // the mark. These are the account-level rows that had no conversion and that the 2008 chart
    // did not rewrite.
    db.Execute(QStringLiteral("DELETE FROM Subcuentas WHERE Substr(Codigo,5,6)='000000' AND Substr(Titulo,1,1)='*'"));
    adaptAssetAccounts(db);
}

}  // namespace

bool adaptTo2008Plan(SqliteDataSource& db, bool smallCompany, StepLog& log)
{
    const QString plan = smallCompany ? QStringLiteral("S") : QStringLiteral("G");
    // Commits on its own and before the conversions, so the plan marker and the log row stay
    // whatever happens to the next two transactions.
    const bool marked = writeTransaction(db, [&] {
        db.Execute(QStringLiteral("INSERT INTO Log(Fecha,Info) VALUES(local_timestamp(),'Adaptar cuentas al nuevo PGC')"));
        db.Execute(QStringLiteral("UPDATE Config SET PGC2008=?"), {Value(plan)});
    });
    log.begin(QStringLiteral("Adaptando CUENTAS al nuevo P.G.C..."));
    const bool accounts = writeTransaction(db, [&] { adaptAccounts(db, smallCompany); });
    log.end(accounts);
    log.begin(QStringLiteral("Adaptando SUBCUENTAS al nuevo P.G.C..."));
    // Runs even when the account transaction failed. Each transaction's outcome only decides
    // whether the log shows the done or the failed mark.
    const bool subaccounts = writeTransaction(db, [&] { adaptSubaccounts(db, smallCompany); });
    log.end(subaccounts);
    // Appended whatever the outcome of the three transactions.
    log.append(QStringLiteral("\n\nSe han marcado, con un asterisco (*) al comienzo del título, aquellas cuentas y subcuentas "
                              "que no tienen equivalencia en el nuevo P.G.C.\n\n"
                              "Es conveniente 'verificar' ahora para comprobar que la conversión ha sido correcta."));
    // True only when all three transactions committed.
    return marked && accounts && subaccounts;
}

}  // namespace lodrix
