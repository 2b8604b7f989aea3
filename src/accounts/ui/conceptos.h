#pragma once
// The entry concepts (Conceptos) of a company: their list window, record form and the
// menu's entry point.

#include "accounts/ui/tcodetable.h"
#include "accounts/ui/tfichacodigo.h"

namespace lodrix {

class TConceptos : public TCodeTable {
public:
    TConceptos(TNewFolder* folder, TEMPRESA* empresa);
};

class TFichaConceptos : public TFichaCodigo {
public:
    TFichaConceptos(const RecordContext& context, QWidget* parent);
};

// Opens the window for the company (the active one when none is given) in
// the main window's tab container; none when there is no open company.
TConceptos* CONCEPTOS(TEMPRESA* company = nullptr);

}  // namespace lodrix
