#include "reports/ui/reportfeatures.h"

#include "core/features.h"
#include "reports/ui/tbalances.h"
#include "reports/ui/tctaresultado.h"
#include "reports/ui/tlstdiario.h"
#include "reports/ui/tsumasaldos.h"

namespace lodrix {

void registerReportFeatures()
{
    registerFeature(QStringLiteral("SUMASALDOS"), [](TEMPRESA* company) { SUMASALDOS(company); });
    registerFeature(QStringLiteral("LSTDIARIO"), [](TEMPRESA* company) { LSTDIARIO(company); });
    registerFeature(QStringLiteral("LSTDIARIORESUMIDO"), [](TEMPRESA* company) { LSTDIARIORESUMIDO(company); });
    registerFeature(QStringLiteral("TBalances"), [](TEMPRESA* company) { BALANCES(company); });
    registerFeature(QStringLiteral("CUENTARESULTADO"), [](TEMPRESA* company) { CUENTARESULTADO(company); });
}

}  // namespace lodrix
