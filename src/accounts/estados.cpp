/*
 * Binds the generic code-table list window and record form to the states description. ESTADOS
 * opens the list window after making sure the record forms are registered.
 */
#include "accounts/estados.h"

#include "accounts/codetableforms.h"
#include "listwindow/mainfolder.h"

namespace lodrix {

TEstados::TEstados(TNewFolder* folder, TEMPRESA* empresa) : TCodeTable(folder, empresa, estadosKind()) {}

TFichaEstados::TFichaEstados(QWidget* parent) : TFichaCodigo(parent, estadosKind()) {}

TEstados* ESTADOS(TEMPRESA* company)
{
    registerCodeTableForms();
    return openListWindow<TEstados>(company);
}

}  // namespace lodrix
