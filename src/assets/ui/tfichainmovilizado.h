#pragma once
// The record form of one fixed asset: its three subaccounts (proposed from
// the asset's code and created when saved), its purchase data and its
// depreciation schedule, recomputed as the terms change; rows the year-end
// has posted stay as they are.

#include "assets/schedule.h"
#include "core/ui/tstdform.h"

class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace lodrix {

class TDateEdit;
class TEditBrowse;
class TEditBtn;
class TMaskEdit;
struct AssetValues;

class TFichaInmovilizado : public TStdForm {
public:
    TFichaInmovilizado(const RecordContext& context, QWidget* parent = nullptr);

    // An asset subaccount among the values fills the asset field.
    void Nuevo(const ValueList& initialValues = {}) override;
    void Load() override;
    bool Save() override;
    bool AcceptChecks() override;

    // Leaving one of the four subaccount fields; false refuses the value.
    bool CtaExit(TEditBtn& edit);
    void TituloExit();
    void FechaAdquisicionExit();
    void ValorAdquisicionExit();
    void EditChange();
    void EditExit();
    // Recomputes the schedule from the terms; a change that would drop a
    // posted row is refused and the previous terms come back.
    void CalcularTabla();
    void SumaTabla();
    // Forward from "Valor adquis." shows the depreciation page; back from
    // "Valor inicial" the purchase page.
    void GoNextControl();
    void GoPrevControl();

    const Schedule& schedule() const { return schedule_; }
    AssetValues values() const;

    TEditBtn* oCtaInmovilizado = nullptr;
    TEditBtn* oCtaAmortizacion = nullptr;
    TEditBtn* oCtaGasto = nullptr;
    TMaskEdit* oTituloInmovilizado = nullptr;
    TMaskEdit* oTituloAmortizacion = nullptr;
    TMaskEdit* oTituloGasto = nullptr;
    TMaskEdit* oDescripcion = nullptr;
    QTabWidget* oFolder = nullptr;
    TEditBtn* oProveedor = nullptr;
    QLineEdit* oTituloProveedor = nullptr;
    TDateEdit* oFechaAdquisicion = nullptr;
    TMaskEdit* oNFactura = nullptr;
    TMaskEdit* oValorAdquisicion = nullptr;
    TMaskEdit* oValorInicial = nullptr;
    TMaskEdit* oValorResidual = nullptr;
    QSpinBox* oPeriodo = nullptr;
    TDateEdit* oFechaInicio = nullptr;
    TMaskEdit* oAcumulado = nullptr;
    TMaskEdit* oPendiente = nullptr;
    TEditBrowse* oTabla = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildAccounts();
    void buildPurchasePage(QWidget* page);
    void buildDepreciationPage(QWidget* page);
    void buildSchedule(QWidget* page);
    void watchEdits();
    void showSchedule();
    void quotaEdited(int row);
    bool assetCodeExit();
    void proposeAccounts(const QString& assetCode);
    void showTitle(TEditBtn& edit, TMaskEdit& title);
    ScheduleTerms terms() const;
    bool allGiven() const;

    QWidget* body_ = nullptr;
    Schedule schedule_;
    ScheduleTerms lastTerms_;
    bool titleEdited_ = false;  // since the asset title got the focus
};

}  // namespace lodrix
