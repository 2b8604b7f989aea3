#pragma once
// "Importar de Pelvadoro": the choice of the other product's company, the
// new company made for it, the import's progress and its error rows.

#include "imports/pelvadoroimport.h"
#include "imports/ui/timportarbase.h"

namespace lodrix {

class TImportar : public TImportarBase {
public:
    explicit TImportar(QWidget* parent = nullptr);

    void EmpresaChange() override;
    void OkClick() override;
};

}  // namespace lodrix
