#pragma once
// The VAT books window: the received or the issued invoices, one book at a
// time, edited in the invoice form, deleted with their journal lines, with
// the jump to the invoice's entry and the book listing.

#include "journal/ui/kindlist.h"

class QPushButton;

namespace lodrix {

class TDateEdit;
class TEditBtn;
class TMaskEdit;

class TLibroIva : public TKindList {
public:
    TLibroIva(TNewFolder* folder, TEMPRESA* empresa);

    void New();
    void CreateForm() override;
    void UpdateTasks() override;
    QString Where() const;
    void SoportadoClick();
    void RepercutidoClick();
    void BrowseClick(int column);
    void BtnBuscarClick();
    void BtnSiguienteClick();
    // Asks through the invoice form, then deletes; true after a deletion.
    Value Borrar(XEditBrowse* grid = nullptr);
    void VerAsiento();
    void Listado() override;
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void ToggleSearch();
    // Reads the list again and makes that invoice current.
    void reloadOn(qint64 rowId);

    static constexpr int nImage = 19;

    TDateEdit* oDesdeFecha = nullptr;
    TDateEdit* oHastaFecha = nullptr;
    TEditBtn* oDesdeSujeto = nullptr;
    TEditBtn* oHastaSujeto = nullptr;
    TMaskEdit* oDesdeBase = nullptr;
    TMaskEdit* oHastaBase = nullptr;
    TMaskEdit* oEmpieza = nullptr;
    TMaskEdit* oContiene = nullptr;
    QPushButton* oSoportado = nullptr;
    QPushButton* oRepercutido = nullptr;

private:
    void createSearchPanel();
    void kindChosen(const QString& tipo) override;
    void openTable() override;
    Value EditInvoice(int newRecord);
    bool currentRowExists() const;

    int sortColumn_ = 1;
};

// Opens the VAT books for the company (the active one when none).
TLibroIva* LIBROIVA(TEMPRESA* company = nullptr);

}  // namespace lodrix
