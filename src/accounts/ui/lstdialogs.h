#pragma once
// The options dialogs of the master-file listings: the code range (and the
// level for the chart), the order, "Aceptar" and "Cancelar". The four share
// one shape, set by their listing's kind.

#include "accounts/masterlisting.h"
#include "core/ui/tform.h"

class QComboBox;
class QGroupBox;
class QPushButton;

namespace lodrix {

class TEMPRESA;
class TMaskEdit;

class TLstMaestro : public TForm {
public:
    TLstMaestro(QWidget* parent, const MasterListingKind& kind, TEMPRESA* company);

    TEMPRESA* oEmpresa;
    QGroupBox* oSeleccion;
    TMaskEdit* oDesde;
    TMaskEdit* oHasta;
    QComboBox* oNivel = nullptr;  // the chart listing only
    QGroupBox* oOpciones;
    QComboBox* oOrden;
    QPushButton* oAceptar;
    QPushButton* oCancelar;

    const MasterListingKind& kind() const { return kind_; }
    // The selection as the dialog holds it.
    MasterListingOptions options() const;

    // "Aceptar" runs the range fields' exit checks first.
    void accept() override;

protected:
    // The exit check of a range field; false keeps the focus on it.
    virtual bool rangeExit(TMaskEdit&) { return true; }

private:
    QGroupBox* makeSelection();
    QGroupBox* makeOptions();
    TMaskEdit* makeRangeField(QWidget* parent);

    const MasterListingKind& kind_;
};

class TLstCuentas : public TLstMaestro {
public:
    TLstCuentas(QWidget* parent, TEMPRESA* company);
    // The lookup of accounts on a range field.
    void DeCuentaBtnClick(TMaskEdit& edit);
};

class TLstSubcuentas : public TLstMaestro {
public:
    TLstSubcuentas(QWidget* parent, TEMPRESA* company);
    // The lookup of subaccounts on a range field.
    void DeCuentaBtnClick(TMaskEdit& edit);
    // An empty field passes; a code typed short shows its 10 digits and
    // waits for the user to leave the field again.
    bool DeCuentaExit(TMaskEdit& edit);

protected:
    bool rangeExit(TMaskEdit& edit) override { return DeCuentaExit(edit); }
};

class TLstConceptos : public TLstMaestro {
public:
    TLstConceptos(QWidget* parent, TEMPRESA* company);
};

class TLstEstados : public TLstMaestro {
public:
    TLstEstados(QWidget* parent, TEMPRESA* company);
};

}  // namespace lodrix
