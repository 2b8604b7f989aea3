/*
 * Builds the listing dialogs for the asset register and for the premises, and the two entry points
 * that show them. LSTINMOVILIZADO falls back to the current company and runs TLstInmovilizado
 * modally. On acceptance it passes the chosen options to writeAssetListing inside a TListado,
 * which is ended whether or not it opened. LSTINMUEBLES reuses the master-listing dialog with a
 * premises lookup on its code fields and passes the dialog's kind and options to
 * printMasterListing. Both return without showing anything when there is no company or no
 * database.
 */
#include "assets/ui/lstinmovilizado.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/ui/lookups.h"
#include "accounts/ui/lstmaestros.h"
#include "accounts/ui/validctaedit.h"
#include "assets/premises.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/pictures.h"
#include "core/tparametros.h"
#include "core/ui/buttonbar.h"
#include "core/ui/displayscale.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "listing/ui/tlistado.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>

namespace lodrix {

namespace {

// The dialogs sit over the main folder's window when there is one, otherwise over whichever window
// is active.
QWidget* dialogParent()
{
    QWidget* folder = mainFolder();
    return folder ? folder->window() : QApplication::activeWindow();
}

}  // namespace

TLstInmovilizado::TLstInmovilizado(QWidget* parent, TEMPRESA* company) : TForm(parent), oEmpresa(company)
{
    setWindowTitle(QStringLiteral("Listado de inmovilizado"));
    setWindowIcon(pictureIcon(QStringLiteral("Inmovilizado")));
    SetClientSize(360, 220);
    auto* layout = new QVBoxLayout(client());
    auto* selection = new QGroupBox(QStringLiteral("Selección"), client());
    auto* grid = new QGridLayout(selection);
    const AssetListingOptions defaults;
    // Builds one labelled subaccount range field in the given grid row, seeded from the listing
    // defaults; its button runs the subaccount lookup and then rechecks the field through
    // DeCuentaExit.
    const auto rangeField = [&](int row, const QString& caption, const QString& value) {
        auto* edit = new TEditBtn(selection, QStringLiteral("@K ##########"), Value::Type::Text, 10);
        edit->SetValue(Value(value));
        edit->setFixedWidth(scaledSize(120, nScale()));
        edit->bAction = [this, edit] { BUSCASUBCUENTA(*edit, oEmpresa, {{}, [this, edit] { return DeCuentaExit(*edit); }}); };
        grid->addWidget(new QLabel(caption, selection), row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    oDesde = rangeField(0, QStringLiteral("Desde subcuenta"), defaults.from);
    oHasta = rangeField(1, QStringLiteral("Hasta subcuenta"), defaults.to);
    // The empty third column takes the spare width, so the labels and fields stay packed on the
    // left.
    grid->setColumnStretch(2, 1);
    layout->addWidget(selection);

    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), client());
    auto* options = new QGridLayout(opciones);
    oCuadro = new QCheckBox(QStringLiteral("Imprimir el cuadro de amortización"), opciones);
    options->addWidget(oCuadro, 0, 0, 1, 2);
    oOrden = new QComboBox(opciones);
    // The item order must follow AssetOrder's values, because options() casts the combo's index
    // straight to that enum.
    oOrden->addItems({QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Fecha adquisición")});
    options->addWidget(new QLabel(QStringLiteral("Ordenar por"), opciones), 1, 0);
    options->addWidget(oOrden, 1, 1);
    layout->addWidget(opciones);

    const AcceptCancel buttons = addAcceptCancel(*this, *layout);
    oAceptar = buttons.ok;
    oCancelar = buttons.cancel;
    // Leaving a range field runs its check unless focus goes to Aceptar or Cancelar; accept()
    // repeats the check for that case.
    for (TEditBtn* edit : {oDesde, oHasta})
        installExitCheck(
            edit, [this, edit] { return DeCuentaExit(*edit); },
            [this](const QWidget* next) { return next == oAceptar || next == oCancelar; });
}

// VALIDCTA adjusts the field's text in place; this check returns true in every case, so neither
// accept() nor the exit check ever stops on it.
bool TLstInmovilizado::DeCuentaExit(TEditBtn& edit)
{
    VALIDCTA(edit);
    return true;
}

AssetListingOptions TLstInmovilizado::options() const
{
    AssetListingOptions chosen;
    chosen.from = oDesde->GetValue().toText();
    chosen.to = oHasta->GetValue().toText();
    chosen.withSchedule = oCuadro->isChecked();
    chosen.order = AssetOrder(oOrden->currentIndex());
    return chosen;
}

void TLstInmovilizado::accept()
{
    for (TEditBtn* edit : {oDesde, oHasta}) {
        if (!DeCuentaExit(*edit)) {
            edit->setFocus();
            return;
        }
    }
    TForm::accept();
}

TLstInmuebles::TLstInmuebles(QWidget* parent, TEMPRESA* company) : TLstMaestro(parent, inmueblesListing(), company)
{
    setWindowIcon(pictureIcon(QStringLiteral("Inmuebles")));
    // The cast treats the inherited range fields as TEditBtn, so their buttons open the premises
    // lookup instead.
    for (TMaskEdit* edit : {oDesde, oHasta})
        static_cast<TEditBtn*>(edit)->bAction = [this, edit] { BUSCAINMUEBLE(*edit, oEmpresa); };
}

void LSTINMOVILIZADO(TEMPRESA* company)
{
    if (!company)
        company = OEMPRE();
    if (!company || !company->database())
        return;
    // The dialog lives on the stack and its values are read through options() after exec returns.
    TLstInmovilizado dialog(dialogParent(), company);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TListado lst;
    std::optional<bool> spreadsheet;
    // The listing is written only when New reports success.
    if (lst.New(QStringLiteral("Inmovilizado"), &spreadsheet, OPARAMETROS().Impresora).lOk)
        writeAssetListing(lst, *company, dialog.options());
    // End runs whether or not New succeeded.
    lst.End();
}

void LSTINMUEBLES(TEMPRESA* company)
{
    if (!company)
        company = OEMPRE();
    if (!company || !company->database())
        return;
    TLstInmuebles dialog(dialogParent(), company);
    // kind() and options() come from the inherited master-listing dialog.
    if (dialog.exec() == QDialog::Accepted)
        printMasterListing(*company, dialog.kind(), dialog.options());
}

}  // namespace lodrix
