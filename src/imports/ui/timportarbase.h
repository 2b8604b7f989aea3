#pragma once
// What the imports of other products' companies share: the first page with
// the choice of the company's file and its name, the progress page with its
// cancel button, and the page of error rows with their listing.

#include "core/ui/tform.h"
#include "grid/gridrow.h"
#include "imports/companyimport.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace lodrix {

class TEditBrowse;
class TEditBtn;
class TEMPRESA;

class TImportarBase : public TForm, protected CompanyImportMonitor {
public:
    // `intro` heads the first page; `fileFilter` names the company files the
    // file dialog offers.
    TImportarBase(QWidget* parent, const QString& title, const QString& helpTopic, const QString& intro,
                  const QString& fileFilter);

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
    QLabel* oLabel2;
    QLabel* oLabel3;
    TEditBtn* oEmpresa;
    QLineEdit* oNombre;
    QLabel* oLabel1;
    QLabel* oTexto;
    QPushButton* oCancel2;
    QPushButton* oBtnTerminar;
    TEditBrowse* oErrores;
    QPushButton* oBtnPrint;

    void EmpresaBtnClick();
    virtual void EmpresaChange() = 0;
    virtual void OkClick() = 0;
    void Cancel2Click();
    void BtnPrintClick();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

    // The progress page's text, and whether the import goes on (events are
    // processed meanwhile, so the cancel button is heard).
    void progress(const QString& text) override;
    bool keepGoing() override;

    // The new company named on the first page, with the progress page
    // shown; none, and the window closed, when it was not made.
    TEMPRESA* startImport(const QString& path, const QString& number);
    // The end of the run: the button reads "Ver errores" when there are
    // error rows to see, "Terminar" otherwise.
    void importEnded(TEMPRESA& company, const CompanyImport& import, CompanyImport::Outcome outcome);

    // The first page's fields, for a window's own rows.
    QFormLayout* form1_;

private:
    void showErrors();

    QString title_;
    QString fileFilter_;
    QList<GridRow> rows_;
};

}  // namespace lodrix
