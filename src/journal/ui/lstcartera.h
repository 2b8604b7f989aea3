#pragma once
// The portfolio listing's options dialog and its entry point.

#include "core/ui/tform.h"
#include "journal/carteralisting.h"

class QCheckBox;
class QRadioButton;

namespace lodrix {

class TCartera;
class TDateEdit;
class TEditBtn;
class TEMPRESA;

class TLstCartera : public TForm {
public:
    TLstCartera(QWidget* parent, TEMPRESA* empresa);

    CarteraListingOptions options() const;
    void Listar();
    bool DeSujetoExit(TEditBtn& edit);

    TEMPRESA* oEmpresa;
    QRadioButton* oCobrar;
    QRadioButton* oPagar;
    TDateEdit* oDesdeVto;
    TDateEdit* oHastaVto;
    TEditBtn* oDesdeSujeto;
    TEditBtn* oHastaSujeto;
    TEditBtn* oDesdeBanco;
    TEditBtn* oHastaBanco;
    TEditBtn* oDesdeEstado;
    TEditBtn* oHastaEstado;
    QList<QCheckBox*> aTipos;  // in the order of kTiposEfecto
    QRadioButton* oPendientes;
    QRadioButton* oPagados;
    QRadioButton* oTodos;
};

// The dialog for the caller's company (the active one without a caller),
// then the listing when accepted.
void LSTCARTERA(TCartera* caller = nullptr);

}  // namespace lodrix
