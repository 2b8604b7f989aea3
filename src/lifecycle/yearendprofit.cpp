#include "lifecycle/yearend.h"

#include "platform/sqlitedatasource.h"
#include "reports/journalsums.h"

#include <QHash>

namespace lodrix {

namespace {

// Income and expenses recognised in equity, and where each is closed to;
// the first prefix that begins the subaccount applies.
constexpr const char* kEquityTargets[][2] = {
    {"80", "133"},   {"810", "1340"}, {"811", "1341"}, {"812", "1340"}, {"813", "1341"}, {"82", "135"},
    {"830", "133"},  {"833", "133"},  {"834", "137"},  {"835", "137"},  {"836", "137"},  {"837", "137"},
    {"838", "133"},  {"840", "130"},  {"841", "131"},  {"842", "132"},  {"85", "115"},   {"86", "136"},
    {"89", "133"},   {"90", "133"},   {"910", "1340"}, {"911", "1341"}, {"912", "1340"}, {"913", "1341"},
    {"92", "135"},   {"940", "130"},  {"941", "131"},  {"942", "132"},  {"95", "115"},   {"96", "136"},
    {"99", "133"},
};

}  // namespace

QString equityTarget(const QString& cuenta, const QString& partPend)
{
    for (const auto& [prefix, target] : kEquityTargets)
        if (cuenta.startsWith(QLatin1String(prefix)))
            return QString::fromLatin1(target).leftJustified(10, u'0');
    return partPend;
}

YearEndLines YearEndClosing::profitAndLossLines()
{
    LineCondition condition;
    condition.add(QStringLiteral("Fecha<=?"), {Value(lastDay())});
    condition.add(QStringLiteral("+Cuenta>='6'"));
    QHash<QString, QString> titles;
    for (const Row& r : db_.QueryArray(QStringLiteral("SELECT Codigo,Titulo FROM Subcuentas WHERE Codigo>='6'")))
        titles.insert(r.value(0).toText(), r.value(1).toText());
    const QString perdGana = control("Perd_Gana");
    const QString partPend = control("PartPend");
    YearEndLines lines;
    for (const SubaccountBalance& b : nonZeroBalances(sumsPerSubaccount(db_, condition))) {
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
