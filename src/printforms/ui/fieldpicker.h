#pragma once
// "Seleccionar campo": the named values and table fields a form's texts
// may refer to.

#include "core/ui/tform.h"

namespace lodrix {

class QVImpreso;
class XListViewSimple;

class QVImpresoFields : public TForm {
public:
    explicit QVImpresoFields(QVImpreso& form, QWidget* parent = nullptr);

    QVImpreso& oImpreso;
    XListViewSimple* oCampos = nullptr;
    QPushButton* oBtnOk = nullptr;
    QPushButton* oBtnCancel = nullptr;

    // The chosen field, set by "Aceptar".
    QString cField;
    QString cType;
    int nLen = 0;
    int nDec = 0;

    void BtnOkClick();
};

}  // namespace lodrix
