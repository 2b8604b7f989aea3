#pragma once
// The dialog of the 303: a range of entry dates, then the boxes printed on
// the form.

#include "core/ui/tform.h"

class QPushButton;

namespace lodrix {

class TDateEdit;
class TEMPRESA;

class TModelo303 : public TForm {
public:
    TModelo303(QWidget* parent, TEMPRESA* empresa);

    // "Aceptar": computes and prints; the button is disabled meanwhile.
    void Imprimir();

    TEMPRESA* oEmpresa;
    TDateEdit* oDesde;
    TDateEdit* oHasta;
    QPushButton* oAceptar;
};

void MODELO303(TEMPRESA* company = nullptr);

}  // namespace lodrix
