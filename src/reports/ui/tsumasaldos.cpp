/*
 * Builds the trial balance dialog. The "Desde" and "Hasta" level choosers constrain each other,
 * and the account-range defaults follow the chosen levels. A mode combo picks one company, two
 * companies, or the two consolidated, and page fields limit the output. nNivel1 and nNivel2 mirror
 * the level radios; DeCuentaExit and options() read them, and Nivel1Change is what updates them.
 * Listar computes the trial balance from options() and writes it within the page range.
 */
#include "reports/ui/tsumasaldos.h"

#include "accounts/ui/lookups.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/ui/tcontrols.h"
#include "core/ui/buttonbar.h"
#include "reports/ui/reportdialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// The levels both choosers offer; the constructor starts both at 10.
const QList<int> kLevels = {1, 2, 3, 4, 6, 10};
const QString kAccountPicture = QStringLiteral("@K ##########");

// Keeps the levels not above `level`. For example, 4 gives {1, 2, 3, 4}, and 5 gives the same.
QList<int> levelsUpTo(int level)
{
    QList<int> levels;
    for (int l : kLevels)
        if (l <= level)
            levels << l;
    return levels;
}

}  // namespace

TSumaSaldos::TSumaSaldos(QWidget* parent, TEMPRESA* company) : TForm(parent), oEmpresa(company)
{
    setWindowTitle(QStringLiteral("Sumas y Saldos"));
    SetHelpTopic(QStringLiteral("sumasaldos"));
    SetClientSize(560, 540);
    auto* layout = new QVBoxLayout(client());

    auto* seleccion = new QGroupBox(QStringLiteral("Selección"), client());
    auto* grid = new QGridLayout(seleccion);
    oNivel1 = new LevelRadios(QStringLiteral("Desde Nivel"), kLevels, 10, seleccion);
    oNivel2 = new LevelRadios(QStringLiteral("Hasta  Nivel"), kLevels, 10, seleccion);
    grid->addWidget(oNivel1, 0, 0, 1, 4);
    grid->addWidget(oNivel2, 1, 0, 1, 4);
    oDesdeFecha = new TDateEdit(seleccion);
    oDesdeFecha->SetDate(company->firstDay());
    oHastaFecha = new TDateEdit(seleccion);
    oHastaFecha->SetDate(company->lastDay());
    grid->addWidget(new QLabel(QStringLiteral("Desde fecha"), seleccion), 2, 0);
    grid->addWidget(oDesdeFecha, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta  fecha"), seleccion), 2, 2);
    grid->addWidget(oHastaFecha, 2, 3);
    oDesdeCuenta = new TEditBtn(seleccion, kAccountPicture, Value::Type::Text, 10);
    // Nivel1Change(false) at the end of the constructor sets these again from the levels. With
    // both levels at 10, that gives the same "1000000000" and "9999999999".
    oDesdeCuenta->SetValue(Value(QStringLiteral("1000000000")));
    oHastaCuenta = new TEditBtn(seleccion, kAccountPicture, Value::Type::Text, 10);
    oHastaCuenta->SetValue(Value(QStringLiteral("9999999999")));
    grid->addWidget(new QLabel(QStringLiteral("Desde cuenta"), seleccion), 3, 0);
    grid->addWidget(oDesdeCuenta, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta  cuenta"), seleccion), 3, 2);
    grid->addWidget(oHastaCuenta, 3, 3);
    oListar = new QComboBox(seleccion);
    oListar->addItems({QStringLiteral("Cuentas con movimiento"), QStringLiteral("Cuentas con saldo positivo"),
                       QStringLiteral("Cuentas con saldo negativo"), QStringLiteral("Cuentas con saldo")});
    grid->addWidget(new QLabel(QStringLiteral("Listar sólo"), seleccion), 4, 0);
    grid->addWidget(oListar, 4, 1, 1, 3);
    layout->addWidget(seleccion);

    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), client());
    auto* og = new QGridLayout(opciones);
    oModo = new QComboBox(opciones);
    oModo->addItems({QStringLiteral("Normal 1 empresa"), QStringLiteral("Normal 2 empresas"),
                     QStringLiteral("Consolidado 2 empresas")});
    oEmpresa1 = new QComboBox(opciones);
    oEmpresa2 = new QComboBox(opciones);
    // "Empresa 1" lists every open company, shows this one and stays disabled for display only.
    // The other companies go to "Empresa 2", with others_ kept index for index.
    const QStringList entries = AEMPRESAS(true);
    oEmpresa1->addItems(entries);
    const auto& open = openCompanies();
    for (qsizetype i = 0; i < qsizetype(open.size()); ++i) {
        if (open[size_t(i)].get() == company)
            oEmpresa1->setCurrentIndex(int(i));
        else if (i < entries.size()) {
            others_ << open[size_t(i)].get();
            oEmpresa2->addItem(entries[i]);
        }
    }
    oEmpresa1->setEnabled(false);
    og->addWidget(new QLabel(QStringLiteral("Modo"), opciones), 0, 0);
    og->addWidget(oModo, 0, 1);
    og->addWidget(new QLabel(QStringLiteral("Empresa 1"), opciones), 1, 0);
    og->addWidget(oEmpresa1, 1, 1);
    og->addWidget(new QLabel(QStringLiteral("Empresa 2"), opciones), 2, 0);
    og->addWidget(oEmpresa2, 2, 1);
    layout->addWidget(opciones);

    oPaginas = new PageFields(client(), QStringLiteral("@KE 999999"), QStringLiteral("hasta"), true);
    layout->addWidget(oPaginas);
    addAcceptCancel(*this, *layout);

    // Both choosers share one handler, and the flag tells it whether "Desde" moved.
    oNivel1->onChange = [this] { Nivel1Change(true); };
    oNivel2->onChange = [this] { Nivel1Change(false); };
    QObject::connect(oModo, &QComboBox::currentIndexChanged, this, [this] { ModoChange(); });
    for (TEditBtn* edit : {oDesdeCuenta, oHastaCuenta}) {
        edit->bAction = [this, edit] { DeCuentaBtnClick(*edit); };
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit] { DeCuentaExit(*edit); });
    }
    // Brings the level fields, account range and mode in line with the initial radios.
    Nivel1Change(false);
}

void TSumaSaldos::Nivel1Change(bool desdeChanged)
{
    if (desdeChanged)
        oNivel2->setLevels(levelsUpTo(oNivel1->level()), oNivel1->level());
    nNivel1 = oNivel1->level();
    nNivel2 = oNivel2->level();
    // For example, levels 3 and 1 give widest 3, so the range becomes "100" to "999", and typed
    // codes are overwritten.
    const int widest = std::max(nNivel1, nNivel2);
    // The upper bound is all nines, so no group is dropped silently.
    oDesdeCuenta->SetValue(Value(QStringLiteral("1").leftJustified(widest, u'0')));
    oHastaCuenta->SetValue(Value(QString(widest, u'9')));
    // The two-company modes need equal levels and another open company. Otherwise the mode resets
    // to "Normal 1 empresa" before being disabled, so a hidden choice does not linger.
    const bool modeAllowed = nNivel1 == nNivel2 && !others_.isEmpty();
    if (!modeAllowed)
        oModo->setCurrentIndex(0);
    oModo->setEnabled(modeAllowed);
    // Called directly because setCurrentIndex(0) emits no signal when the index is already 0.
    ModoChange();
}

void TSumaSaldos::ModoChange()
{
    // Every mode after the first uses a second company.
    oEmpresa2->setEnabled(oModo->currentIndex() > 0);
}

void TSumaSaldos::DeCuentaBtnClick(TMaskEdit& edit)
{
    BUSCASUBCUENTA(edit, oEmpresa);
}

void TSumaSaldos::DeCuentaExit(TMaskEdit& edit)
{
    const QString code = edit.GetValue().toText().trimmed();
    if (code.isEmpty())
        return;
    // The edit is identified by address. "Hasta" pads with nines and "Desde" with zeros.
    const QChar fill = &edit == oHastaCuenta ? u'9' : u'0';
    // The width is never below the code's own length, so the truncate flag never cuts anything.
    // With nNivel1 at 4, "57" becomes "5799" as "to" and "5700" as "from", while "5720001" stays
    // as it is.
    edit.SetValue(Value(code.leftJustified(std::max(int(code.size()), nNivel1), fill, true)));
}

TrialBalanceOptions TSumaSaldos::options() const
{
    TrialBalanceOptions o;
    o.nNivel1 = nNivel1;
    o.nNivel2 = nNivel2;
    o.from = oDesdeFecha->GetDate();
    o.to = oHastaFecha->GetDate();
    o.fromAccount = oDesdeCuenta->GetValue().toText();
    o.toAccount = oHastaCuenta->GetValue().toText();
    o.listOnly = ListOnly(oListar->currentIndex());
    o.mode = TrialBalanceMode(oModo->currentIndex());
    // Index -1 (an empty combo) is skipped.
    if (o.mode != TrialBalanceMode::OneCompany && oEmpresa2->currentIndex() >= 0)
        o.second = others_.value(oEmpresa2->currentIndex());
    // Without a second company, the mode falls back to one company, so a two-company listing never
    // lacks its second company.
    if (!o.second)
        o.mode = TrialBalanceMode::OneCompany;
    return o;
}

void TSumaSaldos::Listar()
{
    const TrialBalanceOptions o = options();
    // The page range comes from oPaginas, and the writer gets the callback that reports going past
    // the last page.
    runReportListing(*oEmpresa, trialBalanceTitle(o.from, o.to), oPaginas->range(),
                     [&](ListingSink& sink, Progress& progress, const std::function<bool()>& pastLastPage) {
                         writeTrialBalance(sink, o, computeTrialBalance(*oEmpresa, o), progress, pastLastPage);
                     });
}

void SUMASALDOS(TEMPRESA* company)
{
    runReportDialog<TSumaSaldos>(company);
}

}  // namespace lodrix
