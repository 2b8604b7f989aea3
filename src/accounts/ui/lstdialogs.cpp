/*
 * Builds the range dialogs of master listings. TLstMaestro shapes itself from a MasterListingKind:
 * a "Selección" group with from and to fields, plus a level combo when the kind has levels, and an
 * "Opciones" group with the sort order; options() reads the choices back. Each range field runs
 * rangeExit when the focus leaves it for another control, and accept() runs it again on both. The
 * account and subaccount dialogs give the range fields lookup buttons; the concept and state
 * dialogs use the base as it is.
 */
#include "accounts/ui/lstdialogs.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/ui/lookups.h"
#include "accounts/ui/validctaedit.h"
#include "core/ui/buttonbar.h"
#include "core/ui/displayscale.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lodrix {

TLstMaestro::TLstMaestro(QWidget* parent, const MasterListingKind& kind, TEMPRESA* company)
    : TForm(parent), oEmpresa(company), kind_(kind)
{
    setWindowTitle(kind.caption);
    if (!kind.helpTopic.isEmpty())
        SetHelpTopic(kind.helpTopic);
    // The 30 extra pixels hold the Nivel row.
    SetClientSize(340, kind.hasLevel ? 230 : 200);
    auto* layout = new QVBoxLayout(client());
    oSeleccion = makeSelection();
    layout->addWidget(oSeleccion);
    oOpciones = makeOptions();
    layout->addWidget(oOpciones);

    const AcceptCancel buttons = addAcceptCancel(*this, *layout);
    oAceptar = buttons.ok;
    oCancelar = buttons.cancel;
}

TMaskEdit* TLstMaestro::makeRangeField(QWidget* parent)
{
    // Only Code fields are plain edits; the rest get a button, which connectLookups relies on.
    TMaskEdit* edit = kind_.field == RangeField::Code
                          ? new TMaskEdit(parent, kind_.picture, Value::Type::Text, kind_.length)
                          : new TEditBtn(parent, kind_.picture, Value::Type::Text, kind_.length);
    // Example: a length of 10 gives 10*9+12 = 102 pixels for a plain edit and 10*9+36 = 126 with a
    // button, before scaling by nScale().
    edit->setFixedSize(scaledSize(kind_.length * 9 + (kind_.field == RangeField::Code ? 12 : 36), nScale()),
                       scaledSize(21, nScale()));
    // Leaving the field for another control runs its exit check; "Aceptar"
    // runs the checks itself and "Cancelar" needs none.
    installExitCheck(
        edit, [this, edit] { return rangeExit(*edit); },
        [this](const QWidget* next) { return next == oAceptar || next == oCancelar; });
    return edit;
}

QGroupBox* TLstMaestro::makeSelection()
{
    auto* group = new QGroupBox(QStringLiteral("Selección"), client());
    auto* grid = new QGridLayout(group);
    oDesde = makeRangeField(group);
    oHasta = makeRangeField(group);
    // Only the upper bound gets a default; the lower one starts empty.
    oHasta->SetValue(Value(kind_.defaultTo));
    grid->addWidget(new QLabel(kind_.fromLabel, group), 0, 0);
    grid->addWidget(oDesde, 0, 1);
    grid->addWidget(new QLabel(kind_.toLabel, group), 1, 0);
    grid->addWidget(oHasta, 1, 1);
    if (kind_.hasLevel) {
        oNivel = new QComboBox(group);
        oNivel->addItems(accountLevels());
        oNivel->setCurrentText(kDefaultAccountLevel);
        oNivel->setFixedWidth(scaledSize(60, nScale()));
        grid->addWidget(new QLabel(QStringLiteral("Nivel"), group), 2, 0);
        grid->addWidget(oNivel, 2, 1);
    }
    // The empty third column takes the spare width, so the fixed-size fields stay at the left.
    grid->setColumnStretch(2, 1);
    return group;
}

QGroupBox* TLstMaestro::makeOptions()
{
    auto* group = new QGroupBox(QStringLiteral("Opciones"), client());
    auto* row = new QHBoxLayout(group);
    oOrden = new QComboBox(group);
    oOrden->addItems(kind_.orders);
    oOrden->setCurrentIndex(0);
    row->addWidget(new QLabel(QStringLiteral("Ordenar por"), group));
    row->addWidget(oOrden, 1);
    return group;
}

MasterListingOptions TLstMaestro::options() const
{
    MasterListingOptions chosen;
    chosen.from = oDesde->GetValue().toText();
    chosen.to = oHasta->GetValue().toText();
    if (oNivel)
        chosen.level = oNivel->currentText();
    // The index into kind.orders, not its text.
    chosen.order = oOrden->currentIndex();
    return chosen;
}

void TLstMaestro::accept()
{
    // The lower bound is checked first; the first field that fails gets the focus and the dialog
    // stays open.
    for (TMaskEdit* edit : {oDesde, oHasta}) {
        if (!rangeExit(*edit)) {
            edit->setFocus();
            return;
        }
    }
    TForm::accept();
}

namespace {

// Points the lookup buttons of both range fields at the handler.
template <class Dialog>
void connectLookups(Dialog& dialog)
{
    // static_cast assumes both fields are TEditBtn, so it holds only for kinds whose field is not
    // RangeField::Code.
    for (TMaskEdit* edit : {dialog.oDesde, dialog.oHasta})
        static_cast<TEditBtn*>(edit)->bAction = [&dialog, edit] { dialog.DeCuentaBtnClick(*edit); };
}

}  // namespace

TLstCuentas::TLstCuentas(QWidget* parent, TEMPRESA* company) : TLstMaestro(parent, cuentasListing(), company)
{
    connectLookups(*this);
}

void TLstCuentas::DeCuentaBtnClick(TMaskEdit& edit)
{
    BUSCACUENTA(edit, oEmpresa);
}

TLstSubcuentas::TLstSubcuentas(QWidget* parent, TEMPRESA* company)
    : TLstMaestro(parent, subcuentasListing(), company)
{
    connectLookups(*this);
}

void TLstSubcuentas::DeCuentaBtnClick(TMaskEdit& edit)
{
    BUSCASUBCUENTA(edit, oEmpresa);
}

bool TLstSubcuentas::DeCuentaExit(TMaskEdit& edit)
{
    // The return is always true, so this check never keeps the focus in the field.
    VALIDCTA(edit);
    return true;
}

TLstConceptos::TLstConceptos(QWidget* parent, TEMPRESA* company) : TLstMaestro(parent, conceptosListing(), company)
{
}

TLstEstados::TLstEstados(QWidget* parent, TEMPRESA* company) : TLstMaestro(parent, estadosListing(), company)
{
}

}  // namespace lodrix
