/*
 * Registers each report's menu entry name with a function that opens that report for a company. It
 * also installs the callbacks other windows use to open a statement. LSTEXTRACTO and LSTMAYOR
 * share one function and differ only in its bool argument. Nothing here opens a window;
 * registering only maps names to actions.
 */
#include "reports/ui/reportfeatures.h"

#include "accounts/ui/subcuentas.h"
#include "core/empresa.h"
#include "core/features.h"
#include "journal/ui/statementopener.h"
#include "reports/ui/tbalances.h"
#include "reports/ui/tctaresultado.h"
#include "reports/ui/textractos.h"
#include "reports/ui/tlstextracto.h"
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
    registerFeature(QStringLiteral("EXTRACTOS"), [](TEMPRESA* company) { EXTRACTOS(company); });
    registerFeature(QStringLiteral("LSTEXTRACTO"), [](TEMPRESA* company) { LSTEXTRACTO(company, false); });
    registerFeature(QStringLiteral("LSTMAYOR"), [](TEMPRESA* company) { LSTEXTRACTO(company, true); });
    // The subaccount list opens the statement of its current row (none at
    // the end of the list), the journal that of its row from the entry's date.
    setStatementWindow([](TEMPRESA* company, const QString& code) {
        // An empty code opens the statement window with no account preset.
        if (code.isEmpty())
            EXTRACTOS(company);
        else
            EXTRACTOS(company, code);
    });
    // This opener takes the account and a starting date, so the statement opens from that date.
    setStatementOpener([](TEMPRESA& company, const QString& cuenta, const QDate& from) {
        EXTRACTOS(&company, cuenta, from);
    });
}

}  // namespace lodrix
