#pragma once
// The profit and loss dialog "Cuenta de resultados" and its menu entry.

#include "core/ui/tform.h"
#include "reports/cuentaresultado.h"

namespace lodrix {

class LevelRadios;
class TDateEdit;
class TEMPRESA;
class TMaskEdit;

class TCtaResultado : public TForm {
public:
    TCtaResultado(QWidget* parent, TEMPRESA* company);

    TEMPRESA* oEmpresa;
    LevelRadios* oNivel;
    TMaskEdit* oDesdeSeccion;
    TMaskEdit* oHastaSeccion;
    TDateEdit* oDesdeFecha;
    TDateEdit* oHastaFecha;

    // Resets the sections to "00" and "99"; they apply from level 1 to 4.
    void NivelExit();
    ProfitLossOptions options() const;
    void Listar();
};

void CUENTARESULTADO(TEMPRESA* company = nullptr);

}  // namespace lodrix
