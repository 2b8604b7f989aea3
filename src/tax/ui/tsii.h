#pragma once
// The immediate-supply dialog: the invoices of one book not yet accepted by
// the agency's service, as a check listing or as the request file that the
// immediate-supply window takes to the service.

#include "core/ui/tform.h"
#include "tax/sii.h"

#include <functional>

class QComboBox;
class QRadioButton;

namespace lodrix {

class TDateEdit;
class TEditBtn;
class TEMPRESA;

class TSII : public TForm {
public:
    TSII(QWidget* parent, TEMPRESA* empresa);

    void LibroChange();
    void ListadoChange();
    void FicheroBtnClick();
    // True only when the file was written; the dialog then closes.
    bool OkClick();
    void Listar(const SiiData& selection);
    bool Exportar(const SiiData& selection);
    SiiTitular titular() const;

    TEMPRESA* oEmpresa;
    QComboBox* oLibroCombo;
    TDateEdit* oDesde;
    TDateEdit* oHasta;
    QRadioButton* oListado;
    QRadioButton* oExportar;
    TEditBtn* oFicheroEdit;
    QRadioButton* oPresentar;
    QRadioButton* oPruebas;
    // What the caller reads after "Aceptar" wrote the file.
    SiiLibro oLibro = SiiLibro::Emitidas;
    SiiModo oModo = SiiModo::Definitivo;
    QString oFichero;
    std::function<QString(QWidget*, const QString&)> chooseFile;
};

}  // namespace lodrix
