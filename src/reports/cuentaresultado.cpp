/*
 * Builds the profit and loss account. computeProfitLoss reads the sums per subaccount of groups 6
 * and 7 in one query, then folds them into the level's accounts separately for each side.
 * writeProfitLoss lays the two lists side by side in four columns, then adds the totals and a
 * profit or loss line. ProfitLoss carries the rows and the code width from one step to the other.
 */
#include "reports/cuentaresultado.h"

#include "core/empresa.h"
#include "listing/listingsink.h"
#include "platform/dates.h"
#include "platform/progress.h"
#include "reports/journalsums.h"
#include "reports/levelaccounts.h"
#include "reports/yearendentries.h"


namespace lodrix {

namespace {

const QString kAmountPicture = QStringLiteral("@EZ 999,999,999.99");

// Groups 6 and 7 in one reading of the journal.
LineCondition resultCondition(TEMPRESA& company, const ProfitLossOptions& o)
{
    LineCondition condition = periodCondition(o.from, o.to, company.firstDay(), company.lastDay());
    // The from-"6" and before-"8" bounds compare codes as text, so they keep exactly the codes
    // starting with 6 or 7.
    condition.addCuentaFrom(QStringLiteral("6"));
    condition.addCuentaBefore(QStringLiteral("8"));
    // Filters on the second and third characters of the code, and only when the range is narrower
    // than "00" to "99". Example: "20" to "29" keeps 62… and 72… codes.
    if (o.nivel >= 2 && (o.desdeSeccion != u"00" || o.hastaSeccion != u"99"))
        condition.add(QStringLiteral("Substr(Cuenta,2,2) BETWEEN ? AND ?"), {Value(o.desdeSeccion), Value(o.hastaSeccion)});
    YearEndEntries::of(company).exclude(condition);
    return condition;
}

// One side: the group's sums per subaccount folded into the accounts of the
// level (lines no account holds share a row without code); an account whose
// debit equals its credit is left out. The sign comes from the side.
QList<ProfitLossRow> side(const QList<SubaccountSums>& sums, const LevelAccounts& accounts, QChar group)
{
    const bool expenses = group == u'6';
    QList<ProfitLossRow> list;
    for (const AccountSums& f : foldIntoAccounts(sums, accounts, QString(group), true)) {
        ProfitLossRow row;
        if (f.account) {
            row.code = f.account->code;
            row.title = f.account->title;
        }
        // Example: debit 100, credit 30 gives 70 on the expenses side; on the income side it is
        // -70, kept as a negative row.
        row.saldo = expenses ? f.sums.debe - f.sums.haber : f.sums.haber - f.sums.debe;
        // An account whose balance is zero is dropped.
        if (!row.saldo.isZero())
            list.append(row);
    }
    return list;
}

QString rowText(const ProfitLossRow& row, int width)
{
    // The code is padded to the level's width so titles line up; an empty code becomes that many
    // blanks.
    return row.code.leftJustified(width) + u' ' + row.title;
}

}  // namespace

QString profitLossTitle(const QDate& from, const QDate& to)
{
    return QStringLiteral("Cuenta de resultados (Del ") + dateToText(from) + QStringLiteral(" al ") + dateToText(to)
           + u')';
}

ProfitLoss computeProfitLoss(TEMPRESA& company, const ProfitLossOptions& o)
{
    const LevelAccounts accounts(*company.database(), o.nivel);
    ProfitLoss result;
    // The level number also serves as the width of the code column.
    result.codeWidth = o.nivel;
    const QList<SubaccountSums> sums = sumsPerSubaccount(*company.database(), resultCondition(company, o));
    result.gastos = side(sums, accounts, u'6');
    result.ingresos = side(sums, accounts, u'7');
    return result;
}

ProfitLossTotals writeProfitLoss(ListingSink& sink, const ProfitLoss& result, Progress& progress)
{
    sink.AddColumn(QStringLiteral("Gastos"), QStringLiteral("C"), Value(60), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QString(), QStringLiteral("N"), Value(14), Value(2), kAmountPicture, QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Ingresos"), QStringLiteral("C"), Value(60), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QString(), QStringLiteral("N"), Value(14), Value(2), kAmountPicture, QStringLiteral("R"));
    const qsizetype count = std::max(result.gastos.size(), result.ingresos.size());
    // The maximum counts only expense rows, and steps are taken only while i is within them; a
    // tail of income-only rows reports no progress.
    progress.setMaximum(result.gastos.size());
    ProfitLossTotals totals;
    for (qsizetype i = 0; i < count; ++i) {
        // Stops on every hundredth row when the progress is cancelled; the totals then hold only
        // the rows already written.
        if ((i + 1) % 100 == 0 && i < result.gastos.size() && !progress.step(i + 1))
            break;
        ValueList values;
        for (const QList<ProfitLossRow>* rows : {&result.gastos, &result.ingresos}) {
            if (i < rows->size()) {
                values << Value(rowText(rows->at(i), result.codeWidth)) << rows->at(i).saldo.toValue();
                (rows == &result.gastos ? totals.gastos : totals.ingresos) += rows->at(i).saldo;
            } else {
                // A side that has run out gets an empty text and 0.
                values << Value(QString()) << Value(0);
            }
        }
        sink.AddRow(values);
    }
    // After a cancel, no separator, totals or result line are written.
    if (progress.cancelled())
        return totals;
    sink.Separator();
    sink.AddRow({Value(QString()), totals.gastos.toValue(), Value(QString()), totals.ingresos.toValue()});
    sink.AddRow({Value(QString()), Value(), Value(QString()), Value()});
    // Equal totals print BENEFICIOS with 0. The label is right-aligned to 58 characters in the
    // 60-wide column.
    if (totals.ingresos >= totals.gastos)
        sink.AddRow({Value(QStringLiteral("BENEFICIOS ").rightJustified(58)), (totals.ingresos - totals.gastos).toValue(),
                     Value(QString()), Value(0)});
    else
        sink.AddRow({Value(QString()), Value(0), Value(QStringLiteral("PERDIDAS ").rightJustified(58)),
                     (totals.gastos - totals.ingresos).toValue()});
    return totals;
}

}  // namespace lodrix
