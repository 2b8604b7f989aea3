/*
 * Registers the account and subaccount record forms under their class names.
 */
#include "accounts/accountforms.h"

#include "accounts/cuentas.h"
#include "accounts/fichasubcuentas.h"
#include "core/ui/recordforms.h"

namespace lodrix {

void registerAccountForms()
{
    // The static initialiser runs the lambda only on the first call, so later calls register
    // nothing again.
    static const bool registered = [] {
        registerRecordForm(QStringLiteral("TFichaCuentas"), [](QWidget* parent) { return new TFichaCuentas(parent); });
        registerRecordForm(QStringLiteral("TFichaSubcuentas"),
                           [](QWidget* parent) { return new TFichaSubcuentas(parent); });
        return true;
    }();
    (void)registered;
}

}  // namespace lodrix
