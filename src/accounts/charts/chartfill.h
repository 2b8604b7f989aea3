#pragma once
// A new company's chart of accounts from a 2008 reference chart: every
// account of the chart and, for every code of two or more digits whose
// 3-digit account exists, the subaccount that pads it with zeros to ten
// digits. The new-company wizard's
// model companies are made the same way.

#include "accounts/charts/pgc2008.h"

namespace lodrix {

class SqliteDataSource;

// The account-level subaccounts of a chart, in code order, only where the
// chart has the 3-digit account that holds them; where several codes pad to
// the same subaccount (762, 7620, 762000) the last one in code order gives
// title and nature.
QList<ChartRow> accountLevelSubaccounts(const QList<ChartRow>& chart);

// "REPLACE INTO " + table + "( Codigo, Titulo, Tipo )" for every row, so
// the rows take the chart's title and nature.
void replaceChartRows(SqliteDataSource& db, const QString& table, const QList<ChartRow>& rows);

// Writes the chart into `Cuentas` and its account-level subaccounts into
// `Subcuentas` in one transaction; rows already there take the chart's title
// and nature.
void fillChartFrom2008(SqliteDataSource& db, bool smallCompany);

// Makes every company created from now on (dialog, tools) get its chart from
// the reference chart its plan code names.
void installNewCompanyChart();

}  // namespace lodrix
