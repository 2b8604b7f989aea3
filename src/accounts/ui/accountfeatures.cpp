/*
 * Puts the master-file windows of accounts, subaccounts, concepts and states, and their listings,
 * into the feature map by name. Before that it installs the new-company chart and the record forms
 * that these windows open.
 */
#include "accounts/ui/accountfeatures.h"

#include "accounts/ui/accountforms.h"
#include "accounts/charts/chartfill.h"
#include "accounts/ui/codetableforms.h"
#include "accounts/ui/conceptos.h"
#include "accounts/ui/cuentas.h"
#include "accounts/ui/estados.h"
#include "accounts/ui/lstmaestros.h"
#include "accounts/ui/subcuentas.h"
#include "core/features.h"

namespace lodrix {

void registerAccountFeatures()
{
    installNewCompanyChart();
    registerAccountForms();
    registerCodeTableForms();
    // Each lambda passes the company pointer, which may be null, on to the entry function and
    // drops the window it returns.
    registerFeature(QStringLiteral("CUENTAS"), [](TEMPRESA* company) { CUENTAS(company); });
    registerFeature(QStringLiteral("SUBCUENTAS"), [](TEMPRESA* company) { SUBCUENTAS(company); });
    registerFeature(QStringLiteral("CONCEPTOS"), [](TEMPRESA* company) { CONCEPTOS(company); });
    registerFeature(QStringLiteral("ESTADOS"), [](TEMPRESA* company) { ESTADOS(company); });
    registerFeature(QStringLiteral("LSTCUENTAS"), [](TEMPRESA* company) { LSTCUENTAS(company); });
    registerFeature(QStringLiteral("LSTSUBCUENTAS"), [](TEMPRESA* company) { LSTSUBCUENTAS(company); });
    registerFeature(QStringLiteral("LSTCONCEPTOS"), [](TEMPRESA* company) { LSTCONCEPTOS(company); });
    registerFeature(QStringLiteral("LSTESTADOS"), [](TEMPRESA* company) { LSTESTADOS(company); });
}

}  // namespace lodrix
