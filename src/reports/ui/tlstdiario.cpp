/*
 * Builds two journal listing dialogs. TLstDiario gathers dates, entry numbers, a heading option
 * and the tick flag into JournalListingOptions for writeJournalListing. TLstDiarioResumido takes
 * an account level, computes the journal summary at that level and writes it. Both give
 * runReportListing the page range of their PageFields, and the pastLastPage callback it provides
 * is passed on to the writers. LSTDIARIO and LSTDIARIORESUMIDO open the dialogs through
 * runReportDialog.
 */
#include "reports/ui/tlstdiario.h"

#include "core/empresa.h"
#include "core/ui/tcontrols.h"
#include "reports/lstdiarioresumido.h"
#include "core/ui/buttonbar.h"
#include "reports/ui/reportdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

const QString kPagePicture = QStringLiteral("@E ###,###");

}  // namespace

TLstDiario::TLstDiario(QWidget* parent, TEMPRESA* company) : TForm(parent), oEmpresa(company)
{
    setWindowTitle(QStringLiteral("Listado de diario"));
    SetHelpTopic(QStringLiteral("lstdiario"));
    SetClientSize(440, 380);
    auto* layout = new QVBoxLayout(client());
    auto* seleccion = new QGroupBox(QStringLiteral("Selección"), client());
    auto* grid = new QGridLayout(seleccion);
    oDesdeFecha = new TDateEdit(seleccion);
    // The dates start at the company's fiscal year, as in the profit and loss dialog.
    oDesdeFecha->SetDate(company->firstDay());
    oDesdeAsiento = new TMaskEdit(seleccion, QStringLiteral("@K ######"), Value::Type::Text, 6);
    oHastaFecha = new TDateEdit(seleccion);
    oHastaFecha->SetDate(company->lastDay());
    oHastaAsiento = new TMaskEdit(seleccion, QStringLiteral("@K ######"), Value::Type::Text, 6);
    // The upper entry number starts at "999999", the largest six digits allow, while the lower one
    // starts empty.
    oHastaAsiento->SetValue(Value(QStringLiteral("999999")));
    grid->addWidget(new QLabel(QStringLiteral("Desde fecha / asiento"), seleccion), 0, 0);
    grid->addWidget(oDesdeFecha, 0, 1);
    grid->addWidget(oDesdeAsiento, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Hasta  fecha / asiento"), seleccion), 1, 0);
    grid->addWidget(oHastaFecha, 1, 1);
    grid->addWidget(oHastaAsiento, 1, 2);
    layout->addWidget(seleccion);

    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), client());
    auto* column = new QVBoxLayout(opciones);
    oOpcion = new QButtonGroup(opciones);
    const QStringList headings{QStringLiteral("Con nº de asiento y nº de control"),
                               QStringLiteral("Solo con nº de asiento"), QStringLiteral("Solo con nº de control")};
    for (int i = 0; i < headings.size(); ++i) {
        auto* button = new QRadioButton(headings[i], opciones);
        // The button ids are 0, 1 and 2 in the order of the headings. options() turns the checked
        // id straight into EntryHeading, so this order has to match that enum.
        oOpcion->addButton(button, i);
        column->addWidget(button);
    }
    // With the first option checked from the start, checkedId is never -1 after construction.
    // options() still maps -1 to 0 through std::max.
    oOpcion->button(0)->setChecked(true);
    oPunteo = new QCheckBox(QStringLiteral("Mostrar punteo"), opciones);
    column->addWidget(oPunteo);
    layout->addWidget(opciones);
    oPaginas = new PageFields(client(), kPagePicture, QStringLiteral("Hasta página"));
    layout->addWidget(oPaginas);
    addAcceptCancel(*this, *layout);
}

JournalListingOptions TLstDiario::options() const
{
    JournalListingOptions o;
    o.from = oDesdeFecha->GetDate();
    // The entry numbers are passed on as typed, not trimmed or padded.
    o.fromEntry = oDesdeAsiento->GetValue().toText();
    o.to = oHastaFecha->GetDate();
    o.toEntry = oHastaAsiento->GetValue().toText();
    o.heading = EntryHeading(std::max(0, oOpcion->checkedId()));
    o.mostrarPunteo = oPunteo->isChecked();
    return o;
}

void TLstDiario::Listar()
{
    const JournalListingOptions o = options();
    runReportListing(*oEmpresa, journalListingTitle(o.from, o.to), oPaginas->range(),
                     [&](ListingSink& sink, Progress& progress, const std::function<bool()>& pastLastPage) {
                         // The journal is read from the company's database inside the listing,
                         // using the progress and pastLastPage callbacks that runReportListing
                         // supplies.
                         writeJournalListing(sink, *oEmpresa->database(), o, progress, pastLastPage);
                     });
}

TLstDiarioResumido::TLstDiarioResumido(QWidget* parent, TEMPRESA* company) : TForm(parent), oEmpresa(company)
{
    setWindowTitle(QStringLiteral("Listado de diario resumido"));
    SetHelpTopic(QStringLiteral("lstdiarioresumido"));
    SetClientSize(380, 180);
    auto* layout = new QVBoxLayout(client());
    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), client());
    auto* row = new QVBoxLayout(opciones);
    // The summary offers the levels 3, 4, 6 and 10.
    oNivel = new LevelRadios(QStringLiteral("Nivel cuentas"), {3, 4, 6, 10}, 10, opciones);
    row->addWidget(oNivel);
    layout->addWidget(opciones);
    oPaginas = new PageFields(client(), kPagePicture, QStringLiteral("Hasta página"));
    layout->addWidget(oPaginas);
    addAcceptCancel(*this, *layout);
}

void TLstDiarioResumido::Listar()
{
    // The level is read once before the listing starts, and the lambda uses that value.
    const int nivel = oNivel->level();
    runReportListing(*oEmpresa, QStringLiteral("Listado de diario resumido"), oPaginas->range(),
                     [&](ListingSink& sink, Progress& progress, const std::function<bool()>& pastLastPage) {
                         // The summary is computed inside the listing, so its calculation and its
                         // writing both report to the same progress.
                         writeJournalSummary(sink, computeJournalSummary(*oEmpresa, nivel, progress), nivel, progress,
                                             pastLastPage);
                     });
}

void LSTDIARIO(TEMPRESA* company)
{
    runReportDialog<TLstDiario>(company);
}

void LSTDIARIORESUMIDO(TEMPRESA* company)
{
    runReportDialog<TLstDiarioResumido>(company);
}

}  // namespace lodrix
