/*
 * Builds the VAT book listing dialog and turns its controls into LibroIvaListingOptions: input or
 * output VAT, a date range that starts as the fiscal year, document and subject ranges, four
 * invoice classes, the order, the layout and the first page number. OrdenChange keeps the date
 * captions in step with the chosen order. Listar computes the listing from the company's database
 * and writes it, and LSTLIBROIVA runs the dialog for a company and lists only when it is accepted.
 */
#include "journal/ui/lstlibroiva.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/ui/lookups.h"
#include "accounts/ui/validctaedit.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/ui/buttonbar.h"
#include "core/ui/tcontrols.h"
#include "journal/libroivawriter.h"
#include "listing/ui/tlistado.h"
#include "listwindow/tformfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lodrix {

TLstLibroIva::TLstLibroIva(QWidget* parent, TEMPRESA* empresa) : TForm(parent), oEmpresa(empresa)
{
    setWindowTitle(QStringLiteral("Listado del libro de IVA"));
    SetHelpTopic(QStringLiteral("lstlibroiva"));
    auto* layout = new QVBoxLayout(client());
    auto* seleccion = new QGroupBox(QStringLiteral("Selección"), client());
    auto* grid = new QGridLayout(seleccion);
    layout->addWidget(seleccion);

    auto* kind = new QWidget(seleccion);
    auto* kindRow = new QHBoxLayout(kind);
    kindRow->setContentsMargins(0, 0, 0, 0);
    oSoportado = new QRadioButton(QStringLiteral("Soportado"), kind);
    oRepercutido = new QRadioButton(QStringLiteral("Repercutido"), kind);
    // Input VAT is the default.
    oSoportado->setChecked(true);
    kindRow->addWidget(oSoportado);
    kindRow->addWidget(oRepercutido);
    grid->addWidget(new QLabel(QStringLiteral("Tipo de IVA"), seleccion), 0, 0);
    grid->addWidget(kind, 0, 1, 1, 3);

    oDesdeFecha = new TDateEdit(seleccion);
    oHastaFecha = new TDateEdit(seleccion);
    // The period starts as the company's whole fiscal year.
    oDesdeFecha->SetDate(empresa->firstDay());
    oHastaFecha->SetDate(empresa->lastDay());
    oDesdeFechaLabel = new QLabel(seleccion);
    oHastaFechaLabel = new QLabel(seleccion);
    grid->addWidget(oDesdeFechaLabel, 1, 0);
    grid->addWidget(oDesdeFecha, 1, 1);
    grid->addWidget(oHastaFechaLabel, 1, 2);
    grid->addWidget(oHastaFecha, 1, 3);

    oDesdeDoc = new TMaskEdit(seleccion, QStringLiteral("@K"), Value::Type::Text, 15);
    oHastaDoc = new TMaskEdit(seleccion, QStringLiteral("@K"), Value::Type::Text, 15);
    // Only the upper document and subject bounds get start values; the lower bounds stay empty.
    oHastaDoc->SetValue(Value(kHastaDocumento));
    grid->addWidget(new QLabel(QStringLiteral("Desde documento"), seleccion), 2, 0);
    grid->addWidget(oDesdeDoc, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta  documento"), seleccion), 2, 2);
    grid->addWidget(oHastaDoc, 2, 3);

    const QString account = QStringLiteral("@K ##########");
    oDesdeSujeto = new TEditBtn(seleccion, account, Value::Type::Text, 10);
    oHastaSujeto = new TEditBtn(seleccion, account, Value::Type::Text, 10);
    oHastaSujeto->SetValue(Value(kHastaSujeto));
    grid->addWidget(new QLabel(QStringLiteral("Desde sujeto"), seleccion), 3, 0);
    grid->addWidget(oDesdeSujeto, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta sujeto"), seleccion), 3, 2);
    grid->addWidget(oHastaSujeto, 3, 3);
    for (TEditBtn* edit : {oDesdeSujeto, oHastaSujeto}) {
        // The lookup button and leaving the field both validate it through DeSujetoExit.
        edit->bAction = [this, edit] {
            BUSCASUBCUENTA(*edit, oEmpresa, {{}, [this, edit] { return DeSujetoExit(*edit); }});
        };
        installExitCheck(edit, [this, edit] { return DeSujetoExit(*edit); });
    }

    // This group and the next two are added to the dialog body below the selection box, not inside
    // it.
    auto* tipos = new QGroupBox(QStringLiteral("Tipos de facturas"), client());
    auto* tiposRow = new QHBoxLayout(tipos);
    oNormales = new QCheckBox(QStringLiteral("Normales"), tipos);
    oInversion = new QCheckBox(QStringLiteral("Bienes de inversión"), tipos);
    oIntracomun = new QCheckBox(QStringLiteral("Operaciones intracomunitarias"), tipos);
    oIsp = new QCheckBox(QStringLiteral("Inversión de sujeto pasivo"), tipos);
    for (QCheckBox* box : {oNormales, oInversion, oIntracomun, oIsp}) {
        // All four invoice classes start checked.
        box->setChecked(true);
        tiposRow->addWidget(box);
    }
    layout->addWidget(tipos);

    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), client());
    auto* opcionesGrid = new QGridLayout(opciones);
    oOrden = new QComboBox(opciones);
    oOrden->addItems({QStringLiteral("Fecha de asiento"), QStringLiteral("Fecha de factura"),
                      QStringLiteral("Número de registro")});
    oTipoListado = new QComboBox(opciones);
    oTipoListado->addItems({QStringLiteral("Subcuenta y concepto"), QStringLiteral("Sujeto y contrapartida"),
                            QStringLiteral("Con IRPF"), QStringLiteral("Con NIF"), QStringLiteral("Con IRPF y NIF"),
                            QStringLiteral("Solo Resumen")});
    opcionesGrid->addWidget(new QLabel(QStringLiteral("Ordenado por"), opciones), 0, 0);
    opcionesGrid->addWidget(oOrden, 0, 1);
    opcionesGrid->addWidget(new QLabel(QStringLiteral("Tipo de listado"), opciones), 1, 0);
    opcionesGrid->addWidget(oTipoListado, 1, 1);
    layout->addWidget(opciones);
    // Every change of order relabels the two date fields.
    QObject::connect(oOrden, &QComboBox::currentIndexChanged, this, [this] { OrdenChange(); });

    auto* impresion = new QGroupBox(QStringLiteral("Impresión"), client());
    auto* impresionRow = new QHBoxLayout(impresion);
    oNumerar = new TMaskEdit(impresion, QStringLiteral("@K 999999"), Value::Type::Number, 6);
    oNumerar->SetValue(Value(1));
    impresionRow->addWidget(new QLabel(QStringLiteral("Numerar desde"), impresion));
    impresionRow->addWidget(oNumerar);
    impresionRow->addStretch();
    layout->addWidget(impresion);

    addAcceptCancel(*this, *layout, true);
    // Called last because options() reads every control; any earlier, some of the fields it reads
    // would not exist yet.
    OrdenChange();
}

void TLstLibroIva::OrdenChange()
{
    // The order decides which date the period filters on. When libroIvaFiltersOnInvoiceDate says
    // it is the invoice date, the captions read "Desde fecha factura"; otherwise they read "Desde
    // fecha asiento".
    const QString which = libroIvaFiltersOnInvoiceDate(options().orden) ? QStringLiteral("factura")
                                                                         : QStringLiteral("asiento");
    oDesdeFechaLabel->setText(QStringLiteral("Desde fecha ") + which);
    oHastaFechaLabel->setText(QStringLiteral("Hasta fecha ") + which);
}

bool TLstLibroIva::DeSujetoExit(TEditBtn& edit)
{
    // Always true, so this check never keeps the user in the field.
    VALIDCTA(edit);
    return true;
}

LibroIvaListingOptions TLstLibroIva::options() const
{
    LibroIvaListingOptions o;
    o.tipo = oRepercutido->isChecked() ? QStringLiteral("R") : QStringLiteral("S");
    o.desde = oDesdeFecha->GetDate();
    o.hasta = oHastaFecha->GetDate();
    o.desdeDocumento = oDesdeDoc->GetValue().toText();
    o.hastaDocumento = oHastaDoc->GetValue().toText();
    o.desdeSujeto = oDesdeSujeto->GetValue().toText();
    o.hastaSujeto = oHastaSujeto->GetValue().toText();
    o.normales = oNormales->isChecked();
    o.inversion = oInversion->isChecked();
    o.intracomun = oIntracomun->isChecked();
    o.isp = oIsp->isChecked();
    // An empty combo reports index -1, which is mapped to 0, the position of "Fecha de asiento".
    o.orden = static_cast<LibroIvaOrden>(std::max(0, oOrden->currentIndex()));
    // Layouts are numbered from 1: "Subcuenta y concepto" gives 1 and "Solo Resumen" gives 6.
    o.layout = oTipoListado->currentIndex() + 1;
    o.numerarDesde = int(oNumerar->GetValue().toInt());
    // The fiscal year's first day is passed along whatever period the user picked.
    o.inicioEjercicio = oEmpresa->firstDay();
    return o;
}

void TLstLibroIva::Listar()
{
    const LibroIvaListingOptions o = options();
    runCompanyListing(*oEmpresa, libroIvaListingTitle(o), [&](ListingSink& sink, Progress& progress) {
        // The rows are first computed from the database, then handed to the writer together with
        // the same options.
        writeLibroIvaListing(sink, computeLibroIvaListing(*oEmpresa->database(), o, progress), o);
    });
}

void LSTLIBROIVA(TFormFolder* caller)
{
    // The caller's company comes first, otherwise the active one; with neither, no dialog opens.
    TEMPRESA* company = caller ? caller->oEmpresa : OEMPRE();
    if (!company)
        return;
    TLstLibroIva dialog(caller ? static_cast<QWidget*>(caller) : QApplication::activeWindow(), company);
    if (dialog.exec() == QDialog::Accepted)
        dialog.Listar();
}

}  // namespace lodrix
