#pragma once
// The dialog of the 340: the period, then the check listing or the data
// file, handed over to the agency's validation program when asked.

#include "core/ui/tform.h"
#include "tax/modelo340.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace lodrix {

class TEditBtn;
class TEMPRESA;

class TModelo340 : public TForm {
public:
    TModelo340(QWidget* parent, TEMPRESA* empresa);

    void PeriodicidadChange();
    // Offers the periods of the chosen calendar year that the fiscal year
    // touches.
    void EjercicioChange();
    void PeriodoChange();
    void ListadoChange();
    void DeclaracionChange();
    void ModeloChange();
    void FicheroBtnClick();
    void ModeloBtnClick();
    // "Aceptar": stores the periodicity, then lists or exports.
    void OkClick();
    void Listar();
    // False when no file was written.
    bool Exportar();
    // Opens the agency's program on the data file; false when it is missing.
    bool AbrirDeclaracion();

    Periodo340 periodo() const;
    // The calendar year of the period.
    int ejercicio() const;
    // The company as the declarant of that year.
    Declarant340 declarante() const;

    TEMPRESA* oEmpresa;
    QString cDirectorio;
    QDate dFecha1;
    QDate dFecha2;
    QRadioButton* oMensual;
    QRadioButton* oTrimestral;
    QComboBox* oEjercicio;
    QComboBox* oPeriodo;
    QRadioButton* oListado;
    QRadioButton* oExportar;
    TEditBtn* oFichero;
    QCheckBox* oDeclaracion;
    TEditBtn* oModelo;
    // The save-file and open-file dialogs (replaced in tests).
    std::function<QString(QWidget*, const QString&)> chooseFile;
    std::function<QString(QWidget*, const QString&)> chooseProgram;
    // Opens the page of the agency's program (replaced in tests).
    std::function<void(TEMPRESA*, const QString& file, const QString& program)> openProgram;
};

void MODELO340(TEMPRESA* company = nullptr);

}  // namespace lodrix
