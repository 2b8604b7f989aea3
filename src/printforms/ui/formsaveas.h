#pragma once
// "Guardar formato de impresión": the number a form of a family is saved
// under or, for a form without family, its file name in the form folder.

#include "core/ui/tform.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace lodrix {

class QVImpreso;

class QVImpresoSaveAs : public TForm {
public:
    explicit QVImpresoSaveAs(QVImpreso& form, QWidget* parent = nullptr);

    QVImpreso& oImpreso;
    QGroupBox* oGroupBox1 = nullptr;
    QLabel* oLabel1 = nullptr;
    QLabel* oBasename = nullptr;
    QLineEdit* oArchivo = nullptr;
    QPushButton* oBtnOk = nullptr;
    QPushButton* oBtnCancel = nullptr;

    // The number typed, zero-filled (the file name for a form without
    // family).
    QString value() const;
    // Enables "Aceptar" for a number no file of the family has yet.
    void ArchivoExit();

private:
    bool family() const;
};

}  // namespace lodrix
