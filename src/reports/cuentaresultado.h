#pragma once
// The profit and loss account ("Cuenta de resultados") of a period: the
// expenses (group 6) and the income (group 7) side by side, per account of
// a level, with their totals and the profit or loss. The year-end entries
// that close groups 6 and 7 are left out, so the year's result shows also
// after the year-end.

#include "platform/amount.h"

#include <QDate>
#include <QList>
#include <QString>

namespace lodrix {

class ListingSink;
class Progress;
class TEMPRESA;

struct ProfitLossOptions {
    int nivel = 10;
    // Restrict by the two digits after the group digit, at levels 2 and
    // above; "00" to "99" is everything.
    QString desdeSeccion = QStringLiteral("00");
    QString hastaSeccion = QStringLiteral("99");
    QDate from;
    QDate to;
};

struct ProfitLossRow {
    QString code;  // empty for lines whose subaccount no account of the level holds
    QString title;
    Amount saldo;  // expenses: debit - credit; income: credit - debit
};

struct ProfitLoss {
    QList<ProfitLossRow> gastos;
    QList<ProfitLossRow> ingresos;
    int codeWidth = 10;
};

// Throws Error when a statement fails.
ProfitLoss computeProfitLoss(TEMPRESA& company, const ProfitLossOptions& options);

struct ProfitLossTotals {
    Amount gastos;
    Amount ingresos;
};

// The pairs of rows, the totals, and "BENEFICIOS" or "PERDIDAS"; stops
// when the progress is cancelled (nothing after the rows then).
ProfitLossTotals writeProfitLoss(ListingSink& sink, const ProfitLoss& result, Progress& progress);

QString profitLossTitle(const QDate& from, const QDate& to);

}  // namespace lodrix
