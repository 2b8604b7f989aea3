#pragma once
// A statement laid out by a balance format: the period's balances of one
// company, optionally beside a comparison company (the previous fiscal
// year or another open company), the format's formulas evaluated in
// document order, and the columns of groups, lines and totals written into
// a listing sink.

#include "reports/balanceformat.h"
#include "reports/balanceformula.h"
#include "reports/journalsums.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace lodrix {

class ListingSink;
class Progress;
class TEMPRESA;

struct BalanceSheetOptions {
    QDate from;  // empty: from the first line
    QDate to;
    TEMPRESA* second = nullptr;  // the comparison company
};

struct BalancePeriod {
    QDate from;
    QDate to;
};

// The comparison company's own period: its whole fiscal year when the
// first company's period is its whole year, else the same period moved by
// the difference of the two fiscal years.
BalancePeriod comparisonPeriod(const TEMPRESA& first, const TEMPRESA& second, const BalancePeriod& period);

// The lines of a period, the company's year-end entries (profit and loss,
// closing) left out.
LineCondition balanceCondition(TEMPRESA& company, const BalancePeriod& period);

// `FECHAS`: " del " + from + " al " + to, or " al " + to when from is
// empty or the fiscal year's first day.
QString balanceFechas(const TEMPRESA& company, const BalancePeriod& period);

// The predefined variables FORMATO, EMPRESA, FECHA, FECHAS, EJERCICIO,
// EJERCICIO1 and EJERCICIO2, in this order.
void setPredefinedVariables(BalanceFormulas& f, const TEMPRESA& first, const TEMPRESA* second,
                            const BalancePeriod& period);

// A printed row of one column: its text and its amount cells (none: empty).
struct BalanceCell {
    QString text;
    std::optional<FormulaValue> amount;
    std::optional<FormulaValue> amount2;
};

// The title's lines: the prefix (up to its first blank) on the first, as
// many blanks on the others, the rest wrapped to what the width leaves.
QStringList wrapItemTitle(const QString& title, int indent, int textWidth);

// ImprimirItem: the item's rows and its nested items' (indent + 3), the
// formulas evaluated on the way.
void ImprimirItem(BalanceFormulas& f, const TBalanceItem& item, QList<BalanceCell>& rows, int indent, int textWidth,
                  bool comparison);

inline const QString kBalanceAmountPicture = QStringLiteral("@E 999,999,999.99");

// Imprimir: reads both companies' balances, evaluates the format's
// FORMULA lines, declares the columns and writes the rows. The caller sets
// the formulas' onExistencias. Stops quietly once the progress is
// cancelled; throws Error when a statement fails.
void Imprimir(ListingSink& sink, BalanceFormulas& f, const TBalance& format, TEMPRESA& first,
              const BalanceSheetOptions& options, Progress& progress);

// The listing title: the format's title + FECHAS.
QString balanceTitle(const TBalance& format, const TEMPRESA& first, const BalanceSheetOptions& options);

}  // namespace lodrix
