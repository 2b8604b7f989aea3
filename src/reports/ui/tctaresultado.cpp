/*
 * Builds the profit and loss dialog: an account level, a range of two-digit sections and a date
 * range, gathered by options() into ProfitLossOptions and passed to computeProfitLoss and
 * writeProfitLoss when Listar runs. The constructor ties the level radios to NivelExit, so each
 * change of level resets the section fields. CUENTARESULTADO opens the dialog through
 * runReportDialog.
 */
#include "reports/ui/tctaresultado.h"

#include "core/empresa.h"
#include "core/ui/tcontrols.h"
#include "core/ui/buttonbar.h"
#include "reports/ui/reportdialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lodrix {

TCtaResultado::TCtaResultado(QWidget* parent, TEMPRESA* company) : TForm(parent), oEmpresa(company)
{
    setWindowTitle(QStringLiteral("Cuenta de resultados"));
    SetHelpTopic(QStringLiteral("cuentaresultados"));
    SetClientSize(440, 250);
    auto* layout = new QVBoxLayout(client());
    auto* seleccion = new QGroupBox(QStringLiteral("Selección"), client());
    auto* grid = new QGridLayout(seleccion);
    oNivel = new LevelRadios(QStringLiteral("Nivel "), {1, 2, 3, 4, 6, 10}, 10, seleccion);
    grid->addWidget(oNivel, 0, 0, 1, 4);
    oDesdeSeccion = new TMaskEdit(seleccion, QStringLiteral("@K 99"), Value::Type::Text, 2);
    oHastaSeccion = new TMaskEdit(seleccion, QStringLiteral("@K 99"), Value::Type::Text, 2);
    // The same tooltip goes on both section fields, which take the two digits that follow the
    // group in an account code.
    const QString help = QStringLiteral("Las dos cifras que siguen al grupo en el código de la cuenta "
                                        "(niveles 2 y siguientes)");
    oDesdeSeccion->setToolTip(help);
    oHastaSeccion->setToolTip(help);
    grid->addWidget(new QLabel(QStringLiteral("Desde Sección"), seleccion), 1, 0);
    grid->addWidget(oDesdeSeccion, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta  Sección"), seleccion), 1, 2);
    grid->addWidget(oHastaSeccion, 1, 3);
    oDesdeFecha = new TDateEdit(seleccion);
    // The dates start at the company's first and last day, so by default the whole fiscal year is
    // listed.
    oDesdeFecha->SetDate(company->firstDay());
    oHastaFecha = new TDateEdit(seleccion);
    oHastaFecha->SetDate(company->lastDay());
    grid->addWidget(new QLabel(QStringLiteral("Desde Fecha"), seleccion), 2, 0);
    grid->addWidget(oDesdeFecha, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta  Fecha"), seleccion), 2, 2);
    grid->addWidget(oHastaFecha, 2, 3);
    layout->addWidget(seleccion);
    addAcceptCancel(*this, *layout);
    oNivel->onChange = [this] { NivelExit(); };
    // Run once here so the section fields start at "00" and "99" and are enabled or disabled for
    // the initial level before any change is made.
    NivelExit();
}

void TCtaResultado::NivelExit()
{
    oDesdeSeccion->SetValue(Value(QStringLiteral("00")));
    oHastaSeccion->SetValue(Value(QStringLiteral("99")));
    // At level 6 or 10 the fields are disabled but still reset, so options() still carries "00" to
    // "99".
    const bool sections = oNivel->level() <= 4;
    oDesdeSeccion->setEnabled(sections);
    oHastaSeccion->setEnabled(sections);
}

ProfitLossOptions TCtaResultado::options() const
{
    ProfitLossOptions o;
    o.nivel = oNivel->level();
    // Trimming and left-padding with '0' give two digits: a typed "5 " becomes "05", and an empty
    // field becomes "00".
    o.desdeSeccion = oDesdeSeccion->GetValue().toText().trimmed().rightJustified(2, u'0');
    o.hastaSeccion = oHastaSeccion->GetValue().toText().trimmed().rightJustified(2, u'0');
    o.from = oDesdeFecha->GetDate();
    o.to = oHastaFecha->GetDate();
    return o;
}

void TCtaResultado::Listar()
{
    const ProfitLossOptions o = options();
    // The empty argument is the page range, which the journal listings fill from their PageFields;
    // the lambda's third parameter is not used here.
    runReportListing(*oEmpresa, profitLossTitle(o.from, o.to), {},
                     [&](ListingSink& sink, Progress& progress, const std::function<bool()>&) {
                         writeProfitLoss(sink, computeProfitLoss(*oEmpresa, o), progress);
                     });
}

void CUENTARESULTADO(TEMPRESA* company)
{
    runReportDialog<TCtaResultado>(company);
}

}  // namespace lodrix
