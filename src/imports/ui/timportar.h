#pragma once
// "Importar de Pelvadoro": the choice of the other product's company, the
// new company made for it, the import's progress and its error rows.

#include "core/ui/tform.h"
#include "grid/gridrow.h"
#include "imports/pelvadoroimport.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace lodrix {

class TEditBtn;
class TEditBrowse;

class TImportar : public TForm, private PelvadoroMonitor {
public:
    explicit TImportar(QWidget* parent = nullptr);

    QString cPath;
    QString cEmpresa;
    bool lSeguir = false;
    QStringList aError;

    QStackedWidget* oPages1;
    QWidget* oPage1;
    QWidget* oPage2;
    QWidget* oPage3;
    QPushButton* oOk;
    QPushButton* oCancel;
    TEditBtn* oEmpresa;
    QLineEdit* oNombre;
    QLabel* oLabel1;
    QLabel* oTexto;
    QPushButton* oCancel2;
    QPushButton* oBtnTerminar;
    TEditBrowse* oErrores;
    QPushButton* oBtnPrint;

    void EmpresaBtnClick();
    void EmpresaChange();
    void OkClick();
    void Cancel2Click();
    void BtnPrintClick();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void progress(const QString& text) override;
    bool keepGoing() override;
    void showErrors();

    QList<GridRow> rows_;
};

}  // namespace lodrix
