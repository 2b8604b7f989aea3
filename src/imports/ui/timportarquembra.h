#pragma once
// "Importar de Quembra": the choice of the other product's company by its
// master file, the new company made for it, the export and import's
// progress and its error rows.

#include "imports/quembraimport.h"
#include "imports/ui/timportarbase.h"

#include <QDate>

class QCheckBox;

namespace lodrix {

class TImportarQuembra : public TImportarBase {
public:
    explicit TImportarQuembra(QWidget* parent = nullptr);

    QDate dFecha;

    QCheckBox* oConvertir;

    void EmpresaChange() override;
    void OkClick() override;
};

}  // namespace lodrix
