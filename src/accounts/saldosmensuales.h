#pragma once
// A subaccount's debit, credit and balance in each of the twelve monthly
// periods of the fiscal year, from the journal as it stands.

#include "accounts/subaccountbalances.h"

#include <QDate>
#include <QList>
#include <QString>

namespace lodrix {

class SqliteDataSource;

struct Period {
    QDate first;
    QDate last;
};

// Twelve periods from the fiscal year's first day: each ends on the last
// day of the calendar month of its first day; the next begins the day after.
QList<Period> fiscalPeriods(const QDate& firstDay);

// The first three letters of the Spanish month name, " - " and the year
// ("Ene - 2024").
QString periodLabel(const QDate& first);

struct MonthlyBalance {
    QString label;
    BalanceFigures figures;
};

// Every line counts, the opening and the year-end entries too; a period
// without lines gives zeros.
QList<MonthlyBalance> monthlyBalances(SqliteDataSource& db, const QString& code, const QDate& firstDay,
                                      bool debitNature);

}  // namespace lodrix
