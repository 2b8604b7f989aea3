#include "accounts/codetableforms.h"

#include "accounts/conceptos.h"
#include "accounts/estados.h"
#include "core/ui/recordforms.h"

namespace lodrix {

void registerCodeTableForms()
{
    static const bool registered = [] {
        registerRecordForm(estadosKind().formClass, recordFormFactory<TFichaEstados>());
        registerRecordForm(conceptosKind().formClass, recordFormFactory<TFichaConceptos>());
        return true;
    }();
    (void)registered;
}

}  // namespace lodrix
