/*
 * Registers the record-form factories of the states and concepts tables under their form class
 * names. A function-local static makes the registration run on the first call only.
 */
#include "accounts/codetableforms.h"

#include "accounts/conceptos.h"
#include "accounts/estados.h"
#include "core/ui/recordforms.h"

namespace lodrix {

void registerCodeTableForms()
{
    static const bool registered = [] {
        registerRecordForm(estadosKind().formClass, [](QWidget* parent) { return new TFichaEstados(parent); });
        registerRecordForm(conceptosKind().formClass, [](QWidget* parent) { return new TFichaConceptos(parent); });
        return true;
    }();
    (void)registered;
}

}  // namespace lodrix
