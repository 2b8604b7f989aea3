/*
 * Runs the balance-sheet dialog on two stacked pages. The first lists the .bal formats of the
 * working folder, filtered by the company's accounting plan unless all are shown. The second takes
 * the dates and an optional comparison: the previous year's company or another open one. Printing
 * reads the chosen format, resolves the comparison company, sets the stock callback on formulas,
 * and runs the listing. The previous year's company is opened for one print and closed after it,
 * or in the destructor if still held.
 */
#include "reports/ui/tbalances.h"

#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/ui/tcontrols.h"
#include "platform/prompter.h"
#include "platform/workdir.h"
#include "reports/ui/reportdialog.h"
#include "reports/ui/texistencias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace lodrix {

namespace {

// Any read outcome is shown to the user, and whatever balance was read is still returned.
TBalance leerBalance(const QString& fileName)
{
    Outcome read;
    TBalance balance = LEERBALANCE(fileName, read);
    showOutcome(read);
    return balance;
}

}  // namespace

// Each entry shows the file name, a separator, the format name padded to 150 characters and then
// the format type. Sorting on that text orders the list by file name first.
QList<BalanceFormatEntry> readBalanceFormats(const QString& folder)
{
    QList<BalanceFormatEntry> formats;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.bal")}, QDir::Files)) {
        const TBalance b = leerBalance(dir.filePath(name));
        formats << BalanceFormatEntry{dir.filePath(name),
                                      name + QStringLiteral("  -  ") + b.cName.leftJustified(150) + b.cTipo, b.cTipo};
    }
    std::sort(formats.begin(), formats.end(),
              [](const BalanceFormatEntry& a, const BalanceFormatEntry& b) { return a.entry < b.entry; });
    return formats;
}

// A blank PGC2008 setting means PGC1990. "G" means PGC2008, and any other value means PYM2008.
QString companyPlanTag(TEMPRESA& company)
{
    const QString plan = company.config(QStringLiteral("PGC2008")).toText().trimmed();
    if (plan.isEmpty())
        return QStringLiteral("PGC1990");
    return plan == u"G" ? QStringLiteral("PGC2008") : QStringLiteral("PYM2008");
}

// otherPlans distinguishes formats that exist but don't suit the plan from a folder with no
// formats at all.
QString emptyFormatListText(const QString& folder, bool otherPlans)
{
    const QString where = QDir::toNativeSeparators(QDir(folder).absolutePath());
    return otherPlans ? QStringLiteral("Ningún formato de balance de la carpeta ") + where
                            + QStringLiteral(" es del plan contable de la empresa. Marque \"Mostrar todos los formatos\" o "
                                             "copie en esa carpeta un fichero \".bal\" de su plan.")
                      : QStringLiteral("No hay formatos de balance: los ficheros \".bal\" se leen de la carpeta ") + where
                            + QStringLiteral(".");
}

// A blank type suits every plan; otherwise the tag only has to appear within the type, so one
// format can list several plans.
bool formatSuits(const BalanceFormatEntry& format, const QString& planTag)
{
    return format.tipo.trimmed().isEmpty() || format.tipo.contains(planTag);
}

// Page 0 is the format choice and page 1 the options; the handlers switch between them by index.
// FormInitialize runs last, after every widget exists.
TBalances::TBalances(QWidget* parent, TEMPRESA* company) : TForm(parent), oEmpresa(company)
{
    setWindowTitle(QStringLiteral("Balances"));
    SetHelpTopic(QStringLiteral("balances"));
    SetClientSize(560, 360);
    auto* layout = new QVBoxLayout(client());
    oPages = new QStackedWidget(client());
    layout->addWidget(oPages);

    auto* page1 = new QWidget(oPages);
    auto* l1 = new QVBoxLayout(page1);
    l1->addWidget(new QLabel(QStringLiteral("Seleccione el formato de balance"), page1));
    oLista = new QListWidget(page1);
    oLista->setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 10));
    l1->addWidget(oLista, 1);
    oVacia = new QLabel(page1);
    oVacia->setWordWrap(true);
    l1->addWidget(oVacia);
    oMostrarTodos = new QCheckBox(QStringLiteral("Mostrar todos los formatos"), page1);
    l1->addWidget(oMostrarTodos);
    auto* b1 = new QHBoxLayout;
    oBtnSeguir1 = new QPushButton(QStringLiteral("Continuar"), page1);
    oBtnSeguir1->setDefault(true);
    auto* cancel1 = new QPushButton(QStringLiteral("Cancelar"), page1);
    b1->addStretch(1);
    b1->addWidget(oBtnSeguir1);
    b1->addWidget(cancel1);
    l1->addLayout(b1);
    oPages->addWidget(page1);

    auto* page2 = new QWidget(oPages);
    auto* l2 = new QVBoxLayout(page2);
    auto* seleccion = new QGroupBox(QStringLiteral("Selección"), page2);
    auto* g = new QGridLayout(seleccion);
    oDesdeFecha = new TDateEdit(seleccion);
    oHastaFecha = new TDateEdit(seleccion);
    g->addWidget(new QLabel(QStringLiteral("Desde fecha"), seleccion), 0, 0);
    g->addWidget(oDesdeFecha, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Hasta fecha"), seleccion), 0, 2);
    g->addWidget(oHastaFecha, 0, 3);
    l2->addWidget(seleccion);
    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), page2);
    auto* o = new QVBoxLayout(opciones);
    oUnaEmpresa = new QRadioButton(QStringLiteral("&1 Empresa"), opciones);
    oUnaEmpresa->setChecked(true);
    oAnterior = new QRadioButton(QStringLiteral("1 empresa con el ejercicio &anterior"), opciones);
    oDosEmpresas = new QRadioButton(QStringLiteral("&2 empresas"), opciones);
    oEmpresa2 = new QComboBox(opciones);
    for (QWidget* w : std::initializer_list<QWidget*>{oUnaEmpresa, oAnterior, oDosEmpresas, oEmpresa2})
        o->addWidget(w);
    l2->addWidget(opciones);
    auto* b2 = new QHBoxLayout;
    oBtnImprimir = new QPushButton(QStringLiteral("Imprimir"), page2);
    auto* cancel2 = new QPushButton(QStringLiteral("Cancelar"), page2);
    b2->addStretch(1);
    b2->addWidget(oBtnImprimir);
    b2->addWidget(cancel2);
    l2->addLayout(b2);
    oPages->addWidget(page2);

    QObject::connect(oMostrarTodos, &QCheckBox::toggled, this, [this] { MostrarTodosChange(); });
    QObject::connect(oBtnSeguir1, &QPushButton::clicked, this, [this] { BtnSeguir1Click(); });
    QObject::connect(oBtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    for (QPushButton* cancel : {cancel1, cancel2})
        QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QRadioButton* radio : {oUnaEmpresa, oAnterior, oDosEmpresas})
        QObject::connect(radio, &QRadioButton::toggled, this, [this] { UnaEmpresaChange(); });
    // A double click acts like Continuar.
    QObject::connect(oLista, &QListWidget::itemDoubleClicked, this, [this] { BtnSeguir1Click(); });
    FormInitialize();
}

TBalances::~TBalances()
{
    if (previousYear_)
        previousYear_->CLOSE();
}

void TBalances::FormInitialize()
{
    const QString anterior = oEmpresa->config(QStringLiteral("Anterior")).toText().trimmed();
    // The previous-year option is enabled only when the Anterior setting is a valid code whose
    // company file exists.
    oAnterior->setEnabled(!anterior.isEmpty() && isValidCompanyCode(anterior) && QFile::exists(companyFile(anterior)));
    oDesdeFecha->SetDate(oEmpresa->firstDay());
    oHastaFecha->SetDate(oEmpresa->lastDay());
    writeStandardBalanceFormats(workingFolder());
    aFormatos = readBalanceFormats(workingFolder());
    const QStringList entries = AEMPRESAS(true);
    const auto& open = openCompanies();
    // Open companies are paired with the AEMPRESAS entries by index, up to the shorter list,
    // skipping this company. others_ and the combo therefore stay aligned, and the combo index
    // picks from others_.
    for (qsizetype i = 0; i < qsizetype(open.size()) && i < entries.size(); ++i)
        if (open[size_t(i)].get() != oEmpresa) {
            others_ << open[size_t(i)].get();
            oEmpresa2->addItem(entries[i]);
        }
    oDosEmpresas->setEnabled(!others_.isEmpty());
    // Both handlers run once to fill the list and set the initial enabled states.
    MostrarTodosChange();
    UnaEmpresaChange();
}

void TBalances::MostrarTodosChange()
{
    const QString tag = companyPlanTag(*oEmpresa);
    // shown_ is rebuilt in step with the list rows, so a row number picks its entry in shown_.
    shown_.clear();
    oLista->clear();
    for (const BalanceFormatEntry& format : aFormatos)
        if (oMostrarTodos->isChecked() || formatSuits(format, tag)) {
            shown_ << format;
            oLista->addItem(format.entry);
        }
    if (!shown_.isEmpty())
        oLista->setCurrentRow(0);
    oBtnSeguir1->setEnabled(!shown_.isEmpty());
    oVacia->setText(shown_.isEmpty() ? emptyFormatListText(workingFolder(), !aFormatos.isEmpty()) : QString());
    oVacia->setVisible(shown_.isEmpty());
}

void TBalances::BtnSeguir1Click()
{
    // Without a selected format the dialog stays on the first page.
    if (oLista->currentRow() < 0)
        return;
    oPages->setCurrentIndex(1);
    oBtnImprimir->setDefault(true);
}

void TBalances::UnaEmpresaChange()
{
    oEmpresa2->setEnabled(oDosEmpresas->isChecked());
}

void TBalances::BtnImprimirClick()
{
    // The dialog is accepted after the listing has run.
    Balance();
    accept();
}

// For the previous year, a fresh company is opened and owned by previousYear_. If it fails to
// open, nullptr is returned and the balance runs without comparison. others_.value gives nullptr
// for an index outside the list.
TEMPRESA* TBalances::comparisonCompany()
{
    if (oAnterior->isChecked()) {
        previousYear_ = std::make_unique<TEMPRESA>();
        if (!openCompany(*previousYear_, oEmpresa->config(QStringLiteral("Anterior")).toText().trimmed(), true)) {
            previousYear_.reset();
            return nullptr;
        }
        return previousYear_.get();
    }
    if (oDosEmpresas->isChecked())
        return others_.value(oEmpresa2->currentIndex());
    return nullptr;
}

void TBalances::stockRegularization(TEMPRESA* second, const BalanceSheetOptions& options)
{
    // The callback captures second and options by value. It asks the main company's stock first
    // and then, with a second company, asks again at the end of the comparison period.
    formulas.onExistencias = [this, second, options] {
        PIDEEXISTENCIAS(this, formulas, *oEmpresa, false, second != nullptr, {}, options.to, true);
        if (!second)
            return;
        const BalancePeriod period = comparisonPeriod(*oEmpresa, *second, {options.from, options.to});
        // The previous year's stock is what its books say at the date.
        const bool ask = second != previousYear_.get();
        PIDEEXISTENCIAS(this, formulas, *second, true, true, second->name(), period.to, ask);
    };
}

void TBalances::Balance()
{
    const int row = oLista->currentRow();
    // The bounds check guards against a list row that has no entry in shown_.
    if (row < 0 || row >= shown_.size())
        return;
    const TBalance format = leerBalance(shown_.at(row).fileName);
    BalanceSheetOptions options{oDesdeFecha->GetDate(), oHastaFecha->GetDate(), comparisonCompany()};
    stockRegularization(options.second, options);
    // The empty PageRange keeps the defaults 1 to 999999, and the writer ignores the
    // past-last-page test.
    runReportListing(*oEmpresa, balanceTitle(format, *oEmpresa, options), {},
                     [&](ListingSink& sink, Progress& progress, const std::function<bool()>&) {
                         Imprimir(sink, formulas, format, *oEmpresa, options, progress);
                     });
    // Clearing the callback stops it from outliving the second company it captured; the previous
    // year's company is then closed and released.
    formulas.onExistencias = {};
    if (previousYear_) {
        previousYear_->CLOSE();
        previousYear_.reset();
    }
}

// Unlike runReportDialog, nothing runs after exec, because the dialog prints from its own Imprimir
// button.
void BALANCES(TEMPRESA* company)
{
    company = menuCompany(company);
    if (!company)
        return;
    TBalances dialog(menuDialogParent(), company);
    dialog.exec();
}

}  // namespace lodrix
