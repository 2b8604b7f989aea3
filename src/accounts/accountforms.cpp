#include "accounts/accountforms.h"

#include "accounts/cuentas.h"
#include "accounts/fichasubcuentas.h"
#include "core/ui/recordforms.h"

namespace lodrix {

void registerAccountForms()
{
    static const bool registered = [] {
        registerRecordForm(QStringLiteral("TFichaCuentas"), recordFormFactory<TFichaCuentas>());
        registerRecordForm(QStringLiteral("TFichaSubcuentas"), recordFormFactory<TFichaSubcuentas>());
        return true;
    }();
    (void)registered;
}

}  // namespace lodrix
