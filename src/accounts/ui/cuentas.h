#pragma once
// The chart of accounts of a company: the list window TCuentas and the
// record form TFichaCuentas of one account.

#include "accounts/ui/chartlist.h"
#include "core/ui/tstdform.h"

class QGroupBox;
class QLabel;

namespace lodrix {

class NatureRadio;
class TMaskEdit;

class TCuentas : public TChartList {
public:
    TCuentas(TNewFolder* folder, TEMPRESA* empresa);

    void UpdateTasks() override;
    void Listado() override;

    static constexpr int nImage = 14;
};

// Opens the window for the company (the active one when none); none
// without a company or tab container.
TCuentas* CUENTAS(TEMPRESA* company = nullptr);

class TFichaCuentas : public TStdForm {
public:
    TFichaCuentas(const RecordContext& context, QWidget* parent);

    void Nuevo(const ValueList& initialValues = {}) override;
    void Load() override;
    bool Save() override;
    void Listado();
    // The exit check of a new account's code: false keeps the focus in it.
    bool CodigoExit();
    bool AcceptChecks() override;

    QGroupBox* oCampos;
    QLabel* oLabel1;
    QLabel* oLabel2;
    QLabel* oLabel3;
    TMaskEdit* oCodigo;
    TMaskEdit* oTitulo;
    NatureRadio* oTipo;

private:
    void TituloChange();

    QString acceptedCode_;
};

}  // namespace lodrix
