/*
 * Splits the fiscal year into twelve monthly periods and sums a subaccount's journal lines in each
 * one. Each month gives debit, credit and balance, with a label such as "Ene - 2024".
 */
#include "accounts/saldosmensuales.h"

#include "platform/sqlitedatasource.h"

#include <QStringList>

namespace lodrix {

namespace {

constexpr int kPeriods = 12;

const QStringList kMonths = {
    QStringLiteral("Ene"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Abr"),
    QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Ago"),
    QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dic"),
};

QDate lastDayOfMonth(const QDate& day)
{
    return QDate(day.year(), day.month(), day.daysInMonth());
}

}  // namespace

QList<Period> fiscalPeriods(const QDate& firstDay)
{
    QList<Period> periods;
    QDate first = firstDay;
    // Stops early on an invalid date, so an invalid first day gives no periods. From 15 Jul 2024,
    // the first period is 15–31 Jul, the next 1–31 Aug, and the twelfth 1–30 Jun 2025.
    for (int i = 0; i < kPeriods && first.isValid(); ++i) {
        periods << Period{first, lastDayOfMonth(first)};
        first = periods.last().last.addDays(1);
    }
    return periods;
}

QString periodLabel(const QDate& first)
{
    // A month outside 1–12, as from an invalid date, falls outside kMonths, and value() gives an
    // empty name.
    return kMonths.value(first.month() - 1) + QStringLiteral(" - ") + QString::number(first.year());
}

QList<MonthlyBalance> monthlyBalances(SqliteDataSource& db, const QString& code, const QDate& firstDay,
                                      bool debitNature)
{
    QList<MonthlyBalance> rows;
    for (const Period& period : fiscalPeriods(firstDay)) {
        // One query per period. BETWEEN includes both ends, and the next period starts the day
        // after, so a line on a month's last day counts in that month only.
        const Row sums = db.QueryRow(
            QStringLiteral("SELECT Sum(Debe),Sum(Haber) FROM Diario WHERE Cuenta=? AND Fecha BETWEEN ? AND ?"),
            {Value(code), Value(period.first), Value(period.last)});
        rows << MonthlyBalance{periodLabel(period.first),
                               balanceFigures(sums, debitNature)};
    }
    return rows;
}

}  // namespace lodrix
