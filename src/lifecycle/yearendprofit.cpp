/*
 * Builds the profit-and-loss entry. Each subaccount from group 6 on with a non-zero balance is
 * cancelled, and its balance is moved to a counterpart. Groups 6 and 7 go to Perd_Gana. Codes from
 * 8 on go to the target of the first equityTransfers prefix they start with, or else to PartPend.
 * Each counterpart line takes the title of the subaccount it balances as its concept.
 */
#include "lifecycle/yearend.h"

#include "platform/sqlitedatasource.h"
#include "reports/existencias.h"
#include "reports/journalsums.h"

#include <QHash>

namespace lodrix {

QString equityTarget(const QString& cuenta, const QString& partPend)
{
    // The first matching prefix wins, so the order of equityTransfers decides between overlapping
    // prefixes.
    for (const EquityTransfer& t : equityTransfers())
        if (cuenta.startsWith(QLatin1String(t.prefix)))
            return QString::fromLatin1(t.target);
    return partPend;
}

YearEndLines YearEndClosing::profitAndLossLines()
{
    LineCondition condition = fiscalYearLines();
    condition.add(QStringLiteral("+Cuenta>='6'"));
    QHash<QString, QString> titles;
    for (const Row& r : db_.QueryArray(QStringLiteral("SELECT Codigo,Titulo FROM Subcuentas WHERE Codigo>='6'")))
        titles.insert(r.value(0).toText(), r.value(1).toText());
    const QString perdGana = control("Perd_Gana");
    const QString partPend = control("PartPend");
    YearEndLines lines;
    for (const SubaccountBalance& b : nonZeroBalances(sumsPerSubaccount(db_, condition))) {
        // A text comparison: '8' and '9' codes are equity, while '6' and '7' codes feed the
        // result.
        const bool equity = b.cuenta >= QStringLiteral("8");
        const QString concepto = equity ? QStringLiteral("Pérdidas y ganancias del patrimonio neto")
                                        : QStringLiteral("Pérdidas y ganancias");
        lines.append(cancellingLine(b.cuenta, concepto, b.importe));
        lines.append(restoringLine(equity ? equityTarget(b.cuenta, partPend) : perdGana, titles.value(b.cuenta),
                                   b.importe));
    }
    return lines;
}

QString YearEndClosing::postProfitAndLoss()
{
    begin(YearEndStep::PerdidasGanancias);
    return post(YearEndStep::PerdidasGanancias, profitAndLossLines());
}

}  // namespace lodrix
