#pragma once
// "Importar datos externos": the files and layout of the import, its
// progress, and the rows of what went wrong.

#include "core/ui/tform.h"
#include "grid/gridrow.h"
#include "imports/dataimport.h"

#include <QSet>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace lodrix {

class TEditBtn;
class TEditBrowse;

class TImpDatos : public TForm, private ImportMonitor {
public:
    explicit TImpDatos(QWidget* parent = nullptr);

    TEMPRESA* oEmpresa = nullptr;
    bool lSeguir = false;
    ImportErrorRows aError;

    QStackedWidget* oPages1;
    QWidget* oPage1;
    QWidget* oPage2;
    QWidget* oPage3;
    QPushButton* oBtnImportar;
    QPushButton* oBtnCancel1;
    QLabel* oImpLabel1;
    QPushButton* oBtnCancel2;
    QLabel* oImpLabel2;
    QLabel* oImpLabel3;
    QLabel* oImpLabel4;
    QPushButton* oBtnTerminar;
    TEditBrowse* oErrores;
    QGroupBox* oGroupBox1;
    TEditBtn* oSubcuentas;
    TEditBtn* oDiario;
    QGroupBox* oGroupBox2;
    QRadioButton* oLodrix;
    QRadioButton* oQuembra;
    QCheckBox* oFormatoDOS;

    void BtnImportarClick();
    void BtnCancel2Click();
    void SubcuentasBtnClick(TEditBtn* edit);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormInitialize();
    bool closeRefused() const;
    void showErrors();

    void subaccountTitle(const QString& text) override;
    void subaccountStatus(const QString& text) override;
    void journalTitle(const QString& text) override;
    void journalStatus(const QString& text) override;
    void appendJournalStatus(const QString& text) override;
    bool keepGoing() override;

    ImportSettings settings_;
    // Files picked with the browse buttons in this window.
    QSet<TEditBtn*> picked_;
    GridRows rows_;
};

// Opens the window over the main window when the user may import into the
// active company.
void IMPORTARDATOS();

}  // namespace lodrix
