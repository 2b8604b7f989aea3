/*
 * Registers the record forms of states and concepts under the class names their kinds give.
 */
#include "accounts/ui/codetableforms.h"

#include "accounts/ui/conceptos.h"
#include "accounts/ui/estados.h"
#include "core/ui/recordforms.h"

namespace lodrix {

void registerCodeTableForms()
{
    // The lambda runs once, so later calls do nothing.
    static const bool registered = [] {
        registerRecordForm(estadosKind().formClass, recordFormFactory<TFichaEstados>());
        registerRecordForm(conceptosKind().formClass, recordFormFactory<TFichaConceptos>());
        return true;
    }();
    (void)registered;
}

}  // namespace lodrix
