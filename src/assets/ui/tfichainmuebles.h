#pragma once
// The record form of one rented premises: its code ("????" numbers it on
// save), description, situation, cadastral reference and address.

#include "core/ui/tstdform.h"

class QComboBox;
class QGroupBox;

namespace lodrix {

class TMaskEdit;

class TFichaInmuebles : public TStdForm {
public:
    TFichaInmuebles(const RecordContext& context, QWidget* parent = nullptr);

    void Nuevo(const ValueList& initialValues = {}) override;
    void Load() override;
    bool Save() override;
    QString typedKey() const override;
    bool AcceptChecks() override;

    // An empty code becomes "????"; a code already used is refused.
    bool CodigoExit();
    void DescripcionChange();

    TMaskEdit* oCodigo = nullptr;
    TMaskEdit* oDescripcion = nullptr;
    QComboBox* oSituacion = nullptr;
    TMaskEdit* oRefCatastral = nullptr;
    QGroupBox* oDatos = nullptr;
    QComboBox* oProvincia = nullptr;

private:
    // Without the right "Inmuebles" the form only shows the premises.
    void applyRight();

    struct AddressField {
        QString field;
        TMaskEdit* edit;
        int length;
    };
    QList<AddressField> texts_;  // every text field but the code
};

}  // namespace lodrix
