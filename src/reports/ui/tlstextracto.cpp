/*
 * Builds the statements and ledger dialog. It collects an account range, a date range, an optional
 * second open company and the "Mostrar punteo" flag, and options() turns these into LedgerOptions.
 * Listar passes those options to runReportListing, with writeLedgerListing as the body. The
 * constructor takes its date defaults from the company's first and last day. It also fills others_
 * in step with the drop-down, so the combo's current index maps back to a company. LSTEXTRACTO
 * resolves the company, shows the dialog modally and lists only when the user accepts.
 */
#include "reports/ui/tlstextracto.h"

#include "accounts/ui/lookups.h"
#include "accounts/validcta.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/ui/tcontrols.h"
#include "core/ui/buttonbar.h"
#include "reports/ui/reportdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

const QString kAccountPicture = QStringLiteral("@K ##########");

}  // namespace

TLstExtracto::TLstExtracto(QWidget* parent, TEMPRESA* company, bool ledger)
    : TForm(parent), oEmpresa(company), lMayor(ledger)
{
    // The ledger flag picks both the caption and the help topic, so one class serves both menu
    // entries.
    setWindowTitle(ledgerCaption(ledger));
    SetHelpTopic(ledger ? QStringLiteral("libromayor") : QStringLiteral("lstextractos"));
    SetClientSize(460, 300);
    auto* layout = new QVBoxLayout(client());

    auto* seleccion = new QGroupBox(QStringLiteral("Selección"), client());
    auto* grid = new QGridLayout(seleccion);
    oDesdeCuenta = new TEditBtn(seleccion, kAccountPicture, Value::Type::Text, 10);
    oHastaCuenta = new TEditBtn(seleccion, kAccountPicture, Value::Type::Text, 10);
    // Only the upper bound gets a default, all nines, so the initial range reaches every ten-digit
    // code.
    oHastaCuenta->SetValue(Value(QStringLiteral("9999999999")));
    oDesdeFecha = new TDateEdit(seleccion);
    oDesdeFecha->SetDate(company->firstDay());
    oHastaFecha = new TDateEdit(seleccion);
    oHastaFecha->SetDate(company->lastDay());
    grid->addWidget(new QLabel(QStringLiteral("Desde cuenta"), seleccion), 0, 0);
    grid->addWidget(oDesdeCuenta, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta  cuenta"), seleccion), 0, 2);
    grid->addWidget(oHastaCuenta, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Desde fecha"), seleccion), 1, 0);
    grid->addWidget(oDesdeFecha, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta  fecha"), seleccion), 1, 2);
    grid->addWidget(oHastaFecha, 1, 3);
    layout->addWidget(seleccion);

    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), client());
    auto* og = new QGridLayout(opciones);
    oUnaEmpresa = new QRadioButton(QStringLiteral("&1 empresa"), opciones);
    oDosEmpresas = new QRadioButton(QStringLiteral("&2 empresas"), opciones);
    oUnaEmpresa->setChecked(true);
    oEmpresa2 = new QComboBox(opciones);
    // Every open company but this one, which need not be the active one.
    const QStringList entries = AEMPRESAS(true);
    // AEMPRESAS entries and open companies are walked by the same index and the loop stops at the
    // shorter list. For example, with A, B and C open and B as this company, the combo shows A and
    // C, and others_ holds {A, C}.
    const auto& open = openCompanies();
    for (qsizetype i = 0; i < qsizetype(open.size()) && i < entries.size(); ++i)
        if (open[size_t(i)].get() != company) {
            others_ << open[size_t(i)].get();
            oEmpresa2->addItem(entries[i]);
        }
    // With no other company open, the two-company option cannot be chosen at all.
    oDosEmpresas->setEnabled(!others_.isEmpty());
    oPunteo = new QCheckBox(QStringLiteral("Mostrar punteo"), opciones);
    og->addWidget(oUnaEmpresa, 0, 0);
    og->addWidget(oDosEmpresas, 1, 0);
    og->addWidget(oEmpresa2, 1, 1);
    og->addWidget(oPunteo, 2, 0);
    layout->addWidget(opciones);
    addAcceptCancel(*this, *layout);

    // toggled fires on both check and uncheck, so choosing "&1 empresa" also disables the combo
    // again.
    QObject::connect(oDosEmpresas, &QRadioButton::toggled, this, [this] { ModoChange(); });
    for (TEditBtn* edit : {oDesdeCuenta, oHastaCuenta}) {
        // The edit's button opens the subaccount lookup, and leaving the edit expands what was
        // typed. Both work on the edit they were bound to.
        edit->bAction = [this, edit] { DeCuentaBtnClick(*edit); };
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit] { DeCuentaExit(*edit); });
    }
    // Sets the combo's initial state: disabled, since "&1 empresa" starts checked.
    ModoChange();
}

void TLstExtracto::DeCuentaBtnClick(TMaskEdit& edit)
{
    BUSCASUBCUENTA(edit, oEmpresa);
}

void TLstExtracto::DeCuentaExit(TMaskEdit& edit)
{
    const QString code = edit.GetValue().toText().trimmed();
    // A blank edit is left blank. Anything else is replaced by its expanded account code.
    if (!code.isEmpty())
        edit.SetValue(Value(expandedAccountCode(code)));
}

void TLstExtracto::ModoChange()
{
    oEmpresa2->setEnabled(oDosEmpresas->isChecked());
}

LedgerOptions TLstExtracto::options() const
{
    LedgerOptions o;
    o.fromAccount = oDesdeCuenta->GetValue().toText();
    o.toAccount = oHastaCuenta->GetValue().toText();
    o.from = oDesdeFecha->GetDate();
    o.to = oHastaFecha->GetDate();
    o.ledger = lMayor;
    o.mostrarPunteo = oPunteo->isChecked();
    // QList::value gives nullptr for an index outside the list, so second stays null with one
    // company or an empty combo.
    if (oDosEmpresas->isChecked())
        o.second = others_.value(oEmpresa2->currentIndex());
    return o;
}

void TLstExtracto::Listar()
{
    const LedgerOptions o = options();
    // The title comes from the ledger flag and the dates. The third callback argument is not used
    // here.
    runReportListing(*oEmpresa, ledgerListingTitle(o.ledger, o.from, o.to), {},
                     [&](ListingSink& sink, Progress& progress, const std::function<bool()>&) {
                         writeLedgerListing(sink, *oEmpresa, o, progress);
                     });
}

void LSTEXTRACTO(TEMPRESA* company, bool ledger)
{
    company = menuCompany(company);
    // menuCompany can yield no company, and then no dialog is shown.
    if (!company)
        return;
    TLstExtracto dialog(menuDialogParent(), company, ledger);
    if (dialog.exec() == QDialog::Accepted)
        dialog.Listar();
}

}  // namespace lodrix
