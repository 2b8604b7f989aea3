#pragma once
// The audit-register viewer: the list of the active company's register,
// read as it is shown, and the detail window of one row. Nothing here
// changes the register.

#include "core/ui/tform.h"

#include <QToolButton>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace lodrix {

class AuditRegister;
class TEMPRESA;
class TEditBrowse;

// The detail's heading: shows the operation and never reacts to the mouse.
class OpHeading : public QToolButton {
public:
    explicit OpHeading(QWidget* parent);
    int OpLButtonDown() { return 0; }
    int OpDblClick() { return 0; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TFichaRegistroDatos : public TForm {
public:
    explicit TFichaRegistroDatos(QWidget* parent);

    OpHeading* oOp = nullptr;
    QLabel* oLabel2 = nullptr;
    QLabel* oLabel3 = nullptr;
    QLabel* oLabel4 = nullptr;
    QLabel* oLabel5 = nullptr;
    QLabel* oLabel6 = nullptr;
    QLabel* oLabel7 = nullptr;
    QLabel* oLabel8 = nullptr;
    QLineEdit* oFecha = nullptr;
    QLineEdit* oOrigen = nullptr;
    QLineEdit* oUsuario = nullptr;
    QLineEdit* oDispositivo = nullptr;
    QLineEdit* oTabla = nullptr;
    QLineEdit* oRegistro = nullptr;
    QPlainTextEdit* oInfo = nullptr;

    // The heading for an operation code: its text after three blanks and
    // its picture; nothing for an unknown operation.
    void setOperation(int op);
};

class TRegistroDatos : public TForm {
public:
    TRegistroDatos(QWidget* parent, TEMPRESA& company);
    ~TRegistroDatos() override;

    TEMPRESA& oEmpresa;
    TEditBrowse* oLineas = nullptr;

    void FormInitialize();
    // Opens the current row's detail; answers 0 so the grid edits nothing.
    int LineasEdit();

    // The detail of a row (0-based), filled but not shown; nullptr without
    // rows. For LineasEdit and tests.
    TFichaRegistroDatos* makeDetail(int index);
    AuditRegister& auditRegister() { return *register_; }

private:
    std::unique_ptr<AuditRegister> register_;
};

// The viewer over the active company, modal over the main window.
void REGISTRODATOS();

}  // namespace lodrix
