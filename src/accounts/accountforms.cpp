#include "accounts/accountforms.h"

#include "accounts/cuentas.h"
#include "accounts/fichasubcuentas.h"
#include "accounts/masterfeatures.h"
#include "accounts/subcuentas.h"
#include "core/recordforms.h"

namespace lodrix {

void registerAccountForms()
{
    static const bool registered = [] {
        registerRecordForm(QStringLiteral("TFichaCuentas"), [](QWidget* parent) { return new TFichaCuentas(parent); });
        registerRecordForm(QStringLiteral("TFichaSubcuentas"),
                           [](QWidget* parent) { return new TFichaSubcuentas(parent); });
        registerMasterFeature(QStringLiteral("CUENTAS"), [](TEMPRESA* company) { CUENTAS(company); });
        registerMasterFeature(QStringLiteral("SUBCUENTAS"), [](TEMPRESA* company) { SUBCUENTAS(company); });
        return true;
    }();
    (void)registered;
}

}  // namespace lodrix
