#pragma once
// The VAT book listing's options dialog and its entry point.

#include "core/ui/tform.h"
#include "journal/libroivalisting.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace lodrix {

class TDateEdit;
class TEditBtn;
class TEMPRESA;
class TFormFolder;
class TMaskEdit;

class TLstLibroIva : public TForm {
public:
    TLstLibroIva(QWidget* parent, TEMPRESA* empresa);

    LibroIvaListingOptions options() const;
    // The date captions follow the date the period filters on.
    void OrdenChange();
    void Listar();
    bool DeSujetoExit(TEditBtn& edit);

    TEMPRESA* oEmpresa;
    QRadioButton* oSoportado;
    QRadioButton* oRepercutido;
    QLabel* oDesdeFechaLabel;
    QLabel* oHastaFechaLabel;
    TDateEdit* oDesdeFecha;
    TDateEdit* oHastaFecha;
    TMaskEdit* oDesdeDoc;
    TMaskEdit* oHastaDoc;
    TEditBtn* oDesdeSujeto;
    TEditBtn* oHastaSujeto;
    QCheckBox* oNormales;
    QCheckBox* oInversion;
    QCheckBox* oIntracomun;
    QCheckBox* oIsp;
    QComboBox* oOrden;
    QComboBox* oTipoListado;
    TMaskEdit* oNumerar;
};

// The dialog for the caller's company (the active one without a caller),
// then the listing when accepted.
void LSTLIBROIVA(TFormFolder* caller = nullptr);

}  // namespace lodrix
