#pragma once
// The dialog of the return 347: the check listing of the third parties over
// a threshold, or the agency's data file.

#include "core/ui/tform.h"

#include <functional>

class QComboBox;
class QRadioButton;

namespace lodrix {

class TEditBtn;
class TEMPRESA;
class TFormFolder;
class TMaskEdit;

class TLst3000 : public TForm {
public:
    TLst3000(QWidget* parent, TEMPRESA* empresa);

    void ListadoChange();
    // The file name follows the calendar year chosen.
    void EjercicioChange();
    void FicheroBtnClick();
    void Listar();
    // False when nothing was written (cancelled, stopped or failed).
    bool Exportar();
    // Runs what the options ask for.
    void OkClick();

    // The calendar year declared, among those the fiscal year touches.
    int ejercicio() const;

    TEMPRESA* oEmpresa;
    QComboBox* oEjercicio;
    TMaskEdit* oImporte;
    QRadioButton* oListado;
    QRadioButton* oExportar;
    TEditBtn* oFichero;
    // The save-file dialog (replaced in tests): the chosen name, or "".
    std::function<QString(QWidget*, const QString&)> chooseFile;
};

void LST3000(TFormFolder* caller = nullptr);

}  // namespace lodrix
