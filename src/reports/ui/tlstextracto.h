#pragma once
// The dialog of the statements listing and of the general ledger, and their
// menu entries.

#include "core/ui/tform.h"
#include "reports/ledgerlisting.h"

class QComboBox;
class QCheckBox;
class QRadioButton;

namespace lodrix {

class TDateEdit;
class TEditBtn;
class TEMPRESA;
class TMaskEdit;

class TLstExtracto : public TForm {
public:
    TLstExtracto(QWidget* parent, TEMPRESA* company, bool ledger = false);

    TEMPRESA* oEmpresa;
    bool lMayor;
    TEditBtn* oDesdeCuenta;
    TEditBtn* oHastaCuenta;
    TDateEdit* oDesdeFecha;
    TDateEdit* oHastaFecha;
    QRadioButton* oUnaEmpresa;
    QRadioButton* oDosEmpresas;
    QComboBox* oEmpresa2;
    QCheckBox* oPunteo;

    void DeCuentaBtnClick(TMaskEdit& edit);
    // Expands the typed code; the focus always leaves.
    void DeCuentaExit(TMaskEdit& edit);
    // The other company can be chosen only with "&2 empresas".
    void ModoChange();
    LedgerOptions options() const;
    void Listar();

private:
    QList<TEMPRESA*> others_;  // the companies the drop-down list offers
};

// The statements listing (or the ledger) for the company given, else the
// active one.
void LSTEXTRACTO(TEMPRESA* company = nullptr, bool ledger = false);

}  // namespace lodrix
