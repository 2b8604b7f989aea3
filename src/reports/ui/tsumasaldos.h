#pragma once
// The trial balance dialog "Sumas y Saldos" and its menu entry.

#include "core/ui/tform.h"
#include "reports/sumasaldos.h"

class QComboBox;

namespace lodrix {

class LevelRadios;
class PageFields;
class TDateEdit;
class TEditBtn;
class TEMPRESA;
class TMaskEdit;

class TSumaSaldos : public TForm {
public:
    TSumaSaldos(QWidget* parent, TEMPRESA* company);

    TEMPRESA* oEmpresa;
    int nNivel1 = 10;
    int nNivel2 = 10;
    LevelRadios* oNivel1;
    LevelRadios* oNivel2;
    TDateEdit* oDesdeFecha;
    TDateEdit* oHastaFecha;
    TEditBtn* oDesdeCuenta;
    TEditBtn* oHastaCuenta;
    QComboBox* oListar;
    QComboBox* oModo;
    QComboBox* oEmpresa1;
    QComboBox* oEmpresa2;
    PageFields* oPaginas;

    // "Hasta" never more detailed than "Desde"; the account range follows
    // the larger level; "Modo" only with equal levels and another company.
    void Nivel1Change(bool desdeChanged);
    void ModoChange();
    void DeCuentaBtnClick(TMaskEdit& edit);
    // Pads "from" with "0" and "to" with "9" to the digits of "Desde Nivel".
    void DeCuentaExit(TMaskEdit& edit);
    TrialBalanceOptions options() const;
    void Listar();

private:
    QList<TEMPRESA*> others_;  // the companies "Empresa 2" offers
};

void SUMASALDOS(TEMPRESA* company = nullptr);

}  // namespace lodrix
