#pragma once
// "Importar de Pelvadoro": the choice of the other product's company, the
// new company made for it, the import's progress and its error rows.

#include "imports/pelvadoroimport.h"
#include "imports/ui/timportarbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lodrix {

class TEditBtn;

class TImportar : public TImportarBase, private PelvadoroMonitor {
public:
    explicit TImportar(QWidget* parent = nullptr);

    QPushButton* oOk;
    QPushButton* oCancel;
    TEditBtn* oEmpresa;
    QLineEdit* oNombre;
    QLabel* oLabel1;

    void EmpresaBtnClick();
    void EmpresaChange();
    void OkClick();

private:
    void progress(const QString& text) override { showProgress(text); }
    bool keepGoing() override { return importGoesOn(); }
};

}  // namespace lodrix
