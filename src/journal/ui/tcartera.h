#pragma once
// The bills portfolio window: the bills to collect or to pay, one kind at a
// time, edited in the bill form, deleted with the mark of their journal
// line, and paid or collected through the payment dialog.

#include "journal/ui/kindlist.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace lodrix {

class TDateEdit;
class TMaskEdit;

class TCartera : public TKindList {
public:
    TCartera(TNewFolder* folder, TEMPRESA* empresa);
    ~TCartera() override;
    // The open portfolio window that is this form caller, if any.
    static TCartera* fromCaller(const FormCaller* caller);

    void New();
    void CreateForm() override;
    void UpdateTasks() override;
    QString Where() const;
    void SetFilter() override;
    void CobrarClick();
    void PagarClick();
    void PendientesChange();
    void BrowseClick(int column);
    void BtnBuscarClick();
    void BtnSiguienteClick();
    Value Borrar(XEditBrowse* grid = nullptr);
    void Pagar();
    void Listado() override;
    void ToggleSearch();
    // Reads the list again and makes that bill current (the bill form after
    // removing a paid mark).
    void reloadOn(qint64 rowId);

    static constexpr int nImage = 20;

    TDateEdit* oDesdeVto = nullptr;
    TDateEdit* oHastaVto = nullptr;
    QComboBox* oTipoEfecto = nullptr;
    TMaskEdit* oConcepto = nullptr;
    TMaskEdit* oSujeto = nullptr;
    QPushButton* oCobrar = nullptr;
    QPushButton* oPagar = nullptr;
    QCheckBox* oPendientes = nullptr;

private:
    void createSearchPanel();
    void openTable() override;

    QString sortField_ = QStringLiteral("Vto");
};

// Opens the portfolio for the company (the active one when none).
TCartera* CARTERA(TEMPRESA* company = nullptr);

}  // namespace lodrix
