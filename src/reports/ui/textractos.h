#pragma once
// The statement window: one subaccount's lines between two dates with the
// running balance, the balance before the first date and the totals, as a
// page of the main window. The 347 mark and the tick of a line are edited
// in the grid and written at once. The statement itself is computed by
// loadStatement; the window shows it.

#include "listwindow/tformfolder.h"
#include "reports/accountstatement.h"

class QLabel;

namespace lodrix {

class TDateEdit;
class TEditBtn;
class TMaskEdit;

class TExtractos : public TFormFolder {
public:
    // Grid columns, 1-based as the grid numbers them.
    enum Column { colFecha = 1, colAsiento, colConcepto, colDebe, colHaber, colSaldo, col347, colPunteo };

    TExtractos(TNewFolder* folder, TEMPRESA* empresa);

    int nImage = 21;
    QString cTipo = QStringLiteral("D");  // nature of the shown subaccount

    void New();
    void CreateForm() override;
    void UpdateTasks() override;
    void GetFocus() override;
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void Listado() override;

    // Loads the statement of the fields; with a code, of that code and
    // those dates. True when it has lines.
    bool Load();
    bool Load(const QString& code, const QDate& from = {}, const QDate& to = {});
    void Siguiente() override { Siguiente(false); }
    void Anterior() override { Anterior(false); }
    bool Siguiente(bool last);
    bool Anterior(bool first);
    void VerDiario();
    void CuentaExit();

    const AccountStatement& statement() const { return statement_; }

    TEditBtn* oCuenta = nullptr;
    QLabel* oTitulo = nullptr;
    TDateEdit* oDesdeFecha = nullptr;
    TDateEdit* oHastaFecha = nullptr;
    TMaskEdit* oPunteo = nullptr;
    QLabel* oSaldoAnterior = nullptr;
    QLabel* oDebe = nullptr;
    QLabel* oHaber = nullptr;
    QLabel* oSaldo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createHeader();
    void createGrid();
    void createFooter();
    void placeFooter();
    void bindGridEvents();
    StatementRequest request() const;
    void listWhenReady();
    bool neighbour(Direction direction, bool outermost);
    void fillGrid();
    void showTotals();
    int currentLine() const;  // 0-based, -1 when none
    void LineasEditing();
    Value SaveLin();
    Value LineasKeyDown(int key);

    QWidget* footer_ = nullptr;
    AccountStatement statement_;
    StatementRequest listed_;  // what the statement shown was asked with
    bool loading_ = false;
};

// The statement window of the company (the active one when none).
TExtractos* EXTRACTOS(TEMPRESA* company);
// The same, loaded on the code and dates with the grid focused; an empty
// code leaves the code field as it is.
TExtractos* EXTRACTOS(TEMPRESA* company, const QString& code, const QDate& from = {}, const QDate& to = {});

}  // namespace lodrix
