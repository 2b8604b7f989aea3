#pragma once
// The window "Balances": pick a balance format of the working folder, a
// period and an optional comparison (the previous fiscal year or another
// open company), then print the statement the format lays out.

#include "core/ui/tform.h"
#include "reports/balancesheet.h"

#include <QList>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace lodrix {

class TDateEdit;
class TEMPRESA;

// An entry of the list of formats.
struct BalanceFormatEntry {
    QString fileName;  // full path
    QString entry;     // file name + "  -  " + name padded to 150 + plan tags
    QString tipo;
};

// Every "*.bal" of the folder, sorted by their entries.
QList<BalanceFormatEntry> readBalanceFormats(const QString& folder);
// "PGC1990", "PGC2008" or "PYM2008", from the setting PGC2008.
QString companyPlanTag(TEMPRESA& company);
// What the window says while its list of formats is empty: where the
// formats live, and whether formats of other plans are there.
QString emptyFormatListText(const QString& folder, bool otherPlans);
// An empty plan tag suits every plan.
bool formatSuits(const BalanceFormatEntry& format, const QString& planTag);

class TBalances : public TForm {
public:
    TBalances(QWidget* parent, TEMPRESA* company);
    ~TBalances() override;

    TEMPRESA* oEmpresa;
    QList<BalanceFormatEntry> aFormatos;
    BalanceFormulas formulas;

    QStackedWidget* oPages;
    QListWidget* oLista;
    QLabel* oVacia;  // says where the formats live while the list is empty
    QCheckBox* oMostrarTodos;
    QPushButton* oBtnSeguir1;
    QPushButton* oBtnImprimir;
    TDateEdit* oDesdeFecha;
    TDateEdit* oHastaFecha;
    QRadioButton* oUnaEmpresa;
    QRadioButton* oAnterior;
    QRadioButton* oDosEmpresas;
    QComboBox* oEmpresa2;

    void MostrarTodosChange();
    void BtnSeguir1Click();
    void UnaEmpresaChange();
    void BtnImprimirClick();
    // Prints the selected format; the window then closes.
    void Balance();

    // The formats the list shows, in its order.
    QList<BalanceFormatEntry> shownFormats() const { return shown_; }

private:
    void FormInitialize();
    // The comparison company of the options chosen (opening the previous
    // year's when asked); nullptr for none.
    TEMPRESA* comparisonCompany();
    void stockRegularization(TEMPRESA* second, const BalanceSheetOptions& options);

    QList<BalanceFormatEntry> shown_;
    QList<TEMPRESA*> others_;
    std::unique_ptr<TEMPRESA> previousYear_;
};

void BALANCES(TEMPRESA* company = nullptr);

}  // namespace lodrix
