/*
 * Fills the Cuentas and Subcuentas tables from the 2008 reference chart and installs that fill for
 * new companies. accountLevelSubaccounts turns chart codes into ten-digit subaccounts,
 * replaceChartRows writes rows with REPLACE, and fillChartFrom2008 runs both inside one write
 * transaction.
 */
#include "accounts/charts/chartfill.h"

#include "core/empresas.h"
#include "core/transactionguard.h"
#include "platform/sqlitedatasource.h"

#include <QMap>
#include <QSet>

namespace lodrix {

namespace {

constexpr int kSubaccountDigits = 10;

}  // namespace

void replaceChartRows(SqliteDataSource& db, const QString& table, const QList<ChartRow>& rows)
{
    const QString sql = QStringLiteral("REPLACE INTO ") + table + QStringLiteral("( Codigo, Titulo, Tipo ) VALUES(?,?,?)");
    for (const ChartRow& row : rows)
        db.Execute(sql, {Value(row.code), Value(row.title), Value(row.nature)});
}

QList<ChartRow> accountLevelSubaccounts(const QList<ChartRow>& chart)
{
    // Only 3-digit codes count as accounts that can hold a subaccount.
    QSet<QString> accounts;
    for (const ChartRow& row : chart)
        if (row.code.size() == 3)
            accounts.insert(row.code);
    QMap<QString, ChartRow> padded;
    for (const ChartRow& row : chart) {
        // A subgroup with no account "<subgroup>0" ("14", "59", "75") would
        // give a subaccount outside every account's total.
        if (row.code.size() < 2 || !accounts.contains(row.code.left(3).leftJustified(3, u'0')))
            continue;
        // Codes pad on the right: "43" is kept because "430" exists and becomes "4300000000".
        const QString code = row.code.leftJustified(kSubaccountDigits, u'0');
        // Keyed by the padded code, so values() comes out in code order and a later chart row
        // replaces an earlier one that pads the same.
        padded.insert(code, ChartRow{code, row.title, row.nature});
    }
    return padded.values();
}

void fillChartFrom2008(SqliteDataSource& db, bool smallCompany)
{
    const QList<ChartRow>& chart = PGC2008(smallCompany);
    inWriteTransaction(db, [&] {
        replaceChartRows(db, QStringLiteral("Cuentas"), chart);
        replaceChartRows(db, QStringLiteral("Subcuentas"), accountLevelSubaccounts(chart));
    });
}

void installNewCompanyChart()
{
    setNewCompanyChart(fillChartFrom2008);
}

}  // namespace lodrix
