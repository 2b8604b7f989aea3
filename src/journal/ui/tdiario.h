#pragma once
// The journal window: one entry at a time in an editable grid, with its
// header (date and number), the totals under the grid and the advanced
// search. Every bookkeeping rule lives in EntryModel; the window shows the
// model and hands it the grid's events.

#include "journal/entrymodel.h"
#include "listwindow/tformfolder.h"

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace lodrix {

class TBrowseEdit;
class TDateEdit;
class TEditBtn;
class TMaskEdit;

// The invoice and bill forms as the window reaches them.
class WindowForms : public JournalForms {
public:
    std::optional<books::Invoice> editInvoice(const InvoiceRequest& request) override;
    std::optional<BillAnswer> editBill(const BillRequest& request) override;
    std::optional<books::Invoice> confirmInvoiceDeletion(const books::Invoice& invoice) override;

    // Where the forms open: set by the journal window.
    TEMPRESA* company = nullptr;
    QWidget* parent = nullptr;
};

class TDiario : public TFormFolder {
public:
    // Grid columns, 1-based as the grid numbers them.
    enum Column { colCuenta = 1, colDH, colConcepto, colDebe, colHaber, col347, colPunteo, colEnlace, colNumDoc, colApunte };

    TDiario(TNewFolder* folder, TEMPRESA* empresa);
    ~TDiario() override;

    EntryModel& model() { return *model_; }
    void setForms(JournalForms* forms) { forms_ = forms; }

    void New();
    void CreateForm() override;
    void UpdateTasks() override;
    void GetFocus() override;
    bool Delete() override;
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool GridChar(QChar c) override;
    void Listado() override;

    // Loads the entry of the header fields, or (date, number) with the line
    // `apunte` selected.
    void Load();
    void Load(const QDate& fecha, const QString& asiento, const QString& apunte = {});
    bool Siguiente(bool last = false);
    bool Anterior(bool first = false);
    void Nuevo();
    // Saves a modified, balanced entry; with reload it is read back and the
    // date takes the focus.
    void BtnSaveClick(bool reload = true);
    void Borrar();
    void Copiar();
    void Iva();
    void Cartera();
    void Extracto();
    void BtnBuscarClick();
    void BtnSiguienteClick();

    // Header and footer controls.
    TDateEdit* oFecha = nullptr;
    QLabel* oFechaTexto = nullptr;
    TMaskEdit* oAsiento = nullptr;
    QPushButton* oBtnSave = nullptr;
    QLabel* oTitulo = nullptr;
    QLabel* oDebe = nullptr;
    QLabel* oHaber = nullptr;
    QLabel* oSaldo = nullptr;
    // Search panel.
    TDateEdit* oDesdeFecha = nullptr;
    TDateEdit* oHastaFecha = nullptr;
    TEditBtn* oDesdeCuenta = nullptr;
    TEditBtn* oHastaCuenta = nullptr;
    TMaskEdit* oDesdeImporte = nullptr;
    TMaskEdit* oHastaImporte = nullptr;
    TMaskEdit* oEmpiezaPor = nullptr;
    TMaskEdit* oContiene = nullptr;
    QPushButton* oBtnBuscar = nullptr;
    QPushButton* oBtnSiguiente = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createSearchPanel();
    void createHeader();
    void createFooter();
    void createGrid();
    void bindGridEvents();
    void placeFooter();
    void placeDifference();
    // The model's lines into the grid, on the line `apunte` or on row `row`.
    void showLines(const QString& apunte = {}, int row = 0);
    // showLines without filling the grid: the header, the row, the totals.
    void showEntry(const QString& apunte, int row);
    void loadEntry(const QDate& fecha, const QString& asiento, const QString& apunte = {});
    void showRowTitle();
    void fillGrid();
    void refreshFooter();
    void SetModificado();
    void newInvoice();
    void FechaExit();
    // The number typed in the header, zero-filled; none when it names no entry.
    std::optional<QString> headerNumber() const;
    bool AsientoExit();
    bool takeHeader();
    // The row being typed, taken before a command reads the lines as
    // leaving its cells by key would take it; false when a cell refuses it,
    // which is said, with the focus back in that cell. A row left as the
    // grid opened it is not a line yet: it stays open.
    bool takeTypedRow();
    TaskItem keepingTypedRow(TaskItem task);
    void focusChanged(QWidget* previous, QWidget* now);
    void LineasExit();
    bool inGrid(const QWidget* widget) const;
    int currentLine() const;  // 0-based line of the grid's row, -1 when none
    int editLine(int newRecord) const;

    Value EditLin(int newRecord);
    void LineasEditing(int newRecord);
    Value SaveLin(int newRecord);
    Value BorraLin();
    bool validCell(TBrowseEdit& editor, bool toSaveButton);
    bool ValidCuenta(TBrowseEdit& editor, bool toSaveButton);
    bool ValidConcepto(TBrowseEdit& editor);
    bool ValidLinea(bool leavingDH);
    LineCells editCells() const;
    void loadEditCells(const LineCells& cells);

    std::unique_ptr<EntryModel> model_;
    WindowForms ownForms_;
    JournalForms* forms_ = &ownForms_;
    QWidget* footer_ = nullptr;
    bool loading_ = false;
    bool extraColumns_ = false;  // NumDoc and Apunte: Ctrl and Shift held at creation
    bool saveOnBalance_ = false;  // the company saves on every change that balances
    LineCells editStart_;  // the cells of the row being edited as it opened
    bool takingTypedRow_ = false;
    int takenRow_ = 0;  // the grid row takeTypedRow's save showed the line on
};

// Opens the journal window of the company; with a date and number, on that
// entry with the line `apunte` selected.
TDiario* DIARIO(TEMPRESA* company, const QDate& fecha = {}, const QString& asiento = {}, const QString& apunte = {});

}  // namespace lodrix
