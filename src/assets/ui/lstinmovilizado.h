#pragma once
// The listing dialogs of the asset register and of the premises, and the
// functions the windows and the menu call.

#include "accounts/ui/lstdialogs.h"
#include "assets/assetlisting.h"
#include "core/ui/tform.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace lodrix {

class TEMPRESA;
class TEditBtn;

// "Listado de inmovilizado".
class TLstInmovilizado : public TForm {
public:
    TLstInmovilizado(QWidget* parent, TEMPRESA* company);

    AssetListingOptions options() const;
    // The range fields' checks run first.
    void accept() override;
    // An empty field passes; a short code shows its 10 digits first.
    bool DeCuentaExit(TEditBtn& edit);

    TEMPRESA* oEmpresa;
    TEditBtn* oDesde;
    TEditBtn* oHasta;
    QCheckBox* oCuadro;
    QComboBox* oOrden;
    QPushButton* oAceptar;
    QPushButton* oCancelar;
};

// "Listado de inmuebles": the master listing's dialog with the premises
// lookup on its code fields.
class TLstInmuebles : public TLstMaestro {
public:
    TLstInmuebles(QWidget* parent, TEMPRESA* company);
};

void LSTINMOVILIZADO(TEMPRESA* company = nullptr);
void LSTINMUEBLES(TEMPRESA* company = nullptr);

}  // namespace lodrix
