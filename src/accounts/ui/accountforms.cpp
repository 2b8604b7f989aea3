/*
 * Registers the two account record forms by class name, so that list windows and lookups can
 * create them.
 */
#include "accounts/ui/accountforms.h"

#include "accounts/ui/cuentas.h"
#include "accounts/ui/fichasubcuentas.h"
#include "core/ui/recordforms.h"

namespace lodrix {

void registerAccountForms()
{
    // The lambda runs only on the first call, so the forms are never registered twice.
    static const bool registered = [] {
        registerRecordForm(QStringLiteral("TFichaCuentas"), recordFormFactory<TFichaCuentas>());
        registerRecordForm(QStringLiteral("TFichaSubcuentas"), recordFormFactory<TFichaSubcuentas>());
        return true;
    }();
    (void)registered;
}

}  // namespace lodrix
