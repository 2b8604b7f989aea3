#include "accounts/estados.h"

#include "accounts/codetableforms.h"

namespace lodrix {

TEstados::TEstados(TNewFolder* folder, TEMPRESA* empresa) : TCodeTable(folder, empresa, estadosKind()) {}

TFichaEstados::TFichaEstados(QWidget* parent) : TFichaCodigo(parent, estadosKind()) {}

TEstados* ESTADOS(TEMPRESA* company)
{
    return openCodeTable<TEstados>(company);
}

}  // namespace lodrix
