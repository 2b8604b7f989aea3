#pragma once
// The bill states (Estados) of a company: their list window, record form and the
// menu's entry point.

#include "accounts/ui/tcodetable.h"
#include "accounts/ui/tfichacodigo.h"

namespace lodrix {

class TEstados : public TCodeTable {
public:
    TEstados(TNewFolder* folder, TEMPRESA* empresa);
};

class TFichaEstados : public TFichaCodigo {
public:
    TFichaEstados(const RecordContext& context, QWidget* parent);
};

// Opens the window for the company (the active one when none is given) in
// the main window's tab container; none when there is no open company.
TEstados* ESTADOS(TEMPRESA* company = nullptr);

}  // namespace lodrix
