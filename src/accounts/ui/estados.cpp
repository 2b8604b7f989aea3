/*
 * The bill-state list window and record form, both configured by estadosKind(), and the menu entry
 * that opens the list.
 */
#include "accounts/ui/estados.h"

#include "accounts/ui/codetableforms.h"
#include "listwindow/mainfolder.h"

namespace lodrix {

TEstados::TEstados(TNewFolder* folder, TEMPRESA* empresa) : TCodeTable(folder, empresa, estadosKind()) {}

TFichaEstados::TFichaEstados(const RecordContext& context, QWidget* parent)
    : TFichaCodigo(context, parent, estadosKind())
{
}

TEstados* ESTADOS(TEMPRESA* company)
{
    // The forms are registered first, so that the list can open TFichaEstados.
    registerCodeTableForms();
    return openListWindow<TEstados>(company);
}

}  // namespace lodrix
