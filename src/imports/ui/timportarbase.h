#pragma once
// What the imports of other products' companies share: a first page the
// window fills with its choice, the progress page with its cancel button,
// and the page of error rows with their listing.

#include "core/ui/tform.h"
#include "grid/gridrow.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace lodrix {

class TEditBrowse;

class TImportarBase : public TForm {
public:
    TImportarBase(QWidget* parent, const QString& title, const QString& helpTopic);

    QString cPath;
    QString cEmpresa;
    bool lSeguir = false;
    QStringList aError;

    QStackedWidget* oPages1;
    QWidget* oPage1;
    QWidget* oPage2;
    QWidget* oPage3;
    QLabel* oTexto;
    QPushButton* oCancel2;
    QPushButton* oBtnTerminar;
    TEditBrowse* oErrores;
    QPushButton* oBtnPrint;

    void Cancel2Click();
    void BtnPrintClick();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

    // The progress page's text, and whether the import goes on (events are
    // processed meanwhile, so the cancel button is heard).
    void showProgress(const QString& text);
    bool importGoesOn();
    // The end of the run: the button reads "Ver errores" when there are
    // error rows to see, "Terminar" otherwise.
    void importEnded(bool withErrors, bool cancelled);

private:
    void showErrors();

    QString title_;
    QList<GridRow> rows_;
};

}  // namespace lodrix
