#pragma once
// "Importar de Quembra": the choice of the other product's company by its
// master file, the new company made for it, the export and import's
// progress and its error rows.

#include "imports/quembraimport.h"
#include "imports/ui/timportarbase.h"

#include <QDate>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lodrix {

class TEditBtn;

class TImportarQuembra : public TImportarBase, private QuembraMonitor {
public:
    explicit TImportarQuembra(QWidget* parent = nullptr);

    QDate dFecha;

    QPushButton* oOk;
    QPushButton* oCancel;
    QLabel* oLabel2;
    QLabel* oLabel3;
    TEditBtn* oEmpresa;
    QLineEdit* oNombre;
    QLabel* oLabel1;
    QCheckBox* oConvertir;

    void EmpresaBtnClick();
    void EmpresaChange();
    void OkClick();

private:
    void progress(const QString& text) override { showProgress(text); }
    bool keepGoing() override { return importGoesOn(); }
};

}  // namespace lodrix
