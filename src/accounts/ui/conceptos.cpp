/*
 * The concept list window and record form, both configured by conceptosKind(), and the menu entry
 * that opens the list.
 */
#include "accounts/ui/conceptos.h"

#include "accounts/ui/codetableforms.h"
#include "listwindow/mainfolder.h"

namespace lodrix {

TConceptos::TConceptos(TNewFolder* folder, TEMPRESA* empresa) : TCodeTable(folder, empresa, conceptosKind()) {}

TFichaConceptos::TFichaConceptos(const RecordContext& context, QWidget* parent)
    : TFichaCodigo(context, parent, conceptosKind())
{
}

TConceptos* CONCEPTOS(TEMPRESA* company)
{
    // The forms are registered first, so that the list can open TFichaConceptos.
    registerCodeTableForms();
    return openListWindow<TConceptos>(company);
}

}  // namespace lodrix
