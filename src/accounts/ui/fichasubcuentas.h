#pragma once
// The record form of one subaccount: its code, title and nature with the
// balances computed from the journal, its third party's fiscal data, and
// remarks.

#include "core/ui/tstdform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace lodrix {

class NatureRadio;
class TEditBtn;
class TMaskEdit;

class TFichaSubcuentas : public TStdForm {
public:
    TFichaSubcuentas(const RecordContext& context, QWidget* parent);

    void Nuevo(const ValueList& initialValues = {}) override;
    void Load() override;
    bool askBeforeSave() override;
    bool Save() override;
    void Listado();
    // The exit check of a new subaccount's code: false keeps the focus in it.
    bool CodigoExit();
    void Ctrl347Click();
    // Fills the nine balance figures from the journal.
    void FormShow();
    // The dialog of the twelve monthly periods.
    void HyperLink1Click();
    void DomicilioBtnClick();
    bool ValidEMail();
    void EMailBtnClick();
    bool ValidWeb();
    void WebBtnClick();
    bool AcceptChecks() override;

    // The address the map shows: street, town and postal code.
    QString mapAddress() const;

    QTabWidget* oFolder;
    TMaskEdit* oCodigo;
    TMaskEdit* oTitulo;
    NatureRadio* oTipo;
    QCheckBox* oCtrl347;
    TMaskEdit* oDebeIni;
    TMaskEdit* oHaberIni;
    TMaskEdit* oSaldoIni;
    TMaskEdit* oDebeAcu;
    TMaskEdit* oHaberAcu;
    TMaskEdit* oSaldoAcu;
    TMaskEdit* oDebeActual;
    TMaskEdit* oHaberActual;
    TMaskEdit* oSaldoActual;
    QLabel* oHyperLink1;
    TMaskEdit* oNIF;
    QComboBox* oTipoNIF;
    TMaskEdit* oRazon;
    TEditBtn* oDomicilio;
    TMaskEdit* oPoblacion;
    TMaskEdit* oProvincia;
    TMaskEdit* oCPostal;
    QComboBox* oPais;
    TEditBtn* oEMail;
    TEditBtn* oWeb;
    QPlainTextEdit* oObservaciones;
    QCheckBox* oAvisar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildGeneralPage(QWidget* page);
    void buildFiscalPage(QWidget* page);
    void buildRemarksPage(QWidget* page);
    void bindFields();
    void showCountry(const QString& code);
    void TituloChange();
    QString ctrl347() const;
    bool update347_ = false;  // the lines follow a changed 347 mark

    QString acceptedCode_;
};

}  // namespace lodrix
