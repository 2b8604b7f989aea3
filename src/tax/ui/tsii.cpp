/*
 * Builds the immediate-supply dialog and carries out its "Aceptar". The chosen book and date range
 * go to selectSii, and the selection becomes either a check listing or an XML request file.
 * LibroChange keeps oLibro and the proposed file name in step with the book combo. ListadoChange
 * enables the file and mode controls only for export. OkClick stores the mode in the program's ini
 * file before selecting, and returns true only after Exportar wrote the file; oLibro, oModo and
 * oFichero then hold what the caller reads. chooseFile defaults to a save dialog and can be
 * swapped.
 */
#include "tax/ui/tsii.h"

#include "core/empresa.h"
#include "core/msgprogress.h"
#include "core/pictures.h"
#include "core/sqlerrorhook.h"
#include "core/tparametros.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "listing/ui/tlistado.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "tax/taxfields.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lodrix {

namespace {

// Default for chooseFile: a save dialog that starts at the current name and filters XML files. An
// empty result means the user cancelled, and FicheroBtnClick then keeps the old name.
QString askFile(QWidget* parent, const QString& current)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Exportar datos a..."), current,
                                        QStringLiteral("Archivos XML (*.xml);;Todos los archivos (*.*)"));
}

const QString kExporting = QStringLiteral("Se están exportando los datos. Por favor, espere...");

}  // namespace

TSII::TSII(QWidget* parent, TEMPRESA* empresa) : TForm(parent), oEmpresa(empresa), chooseFile(askFile)
{
    setWindowTitle(QStringLiteral("SII (Suministro Inmediato de Información)"));
    setWindowIcon(pictureIcon(QStringLiteral("AEAT")));
    SetHelpTopic(QStringLiteral("sii"));
    auto* layout = new QVBoxLayout(client());

    auto* seleccion = new QGroupBox(QStringLiteral("Selección"), client());
    auto* grid = new QGridLayout(seleccion);
    oLibroCombo = new QComboBox(seleccion);
    oLibroCombo->addItems({QStringLiteral("Facturas Emitidas"), QStringLiteral("Facturas Recibidas")});
    grid->addWidget(new QLabel(QStringLiteral("Libro"), seleccion), 0, 0);
    grid->addWidget(oLibroCombo, 0, 1, 1, 3);
    oDesde = new TDateEdit(seleccion);
    oHasta = new TDateEdit(seleccion);
    oDesde->SetDate(empresa->firstDay());
    // The range runs from the company's first day to yesterday, as given by currentDate().
    oHasta->SetDate(currentDate().addDays(-1));
    grid->addWidget(new QLabel(QStringLiteral("Desde fecha"), seleccion), 1, 0);
    grid->addWidget(oDesde, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta fecha"), seleccion), 1, 2);
    grid->addWidget(oHasta, 1, 3);
    auto* note = new QLabel(QStringLiteral("NOTA: se seleccionarán las facturas del periodo indicado en base a su fecha "
                                           "de asiento, no a su fecha de factura."),
                            seleccion);
    note->setWordWrap(true);
    grid->addWidget(note, 2, 0, 1, 4);
    layout->addWidget(seleccion);

    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), client());
    auto* options = new QGridLayout(opciones);
    oListado = new QRadioButton(QStringLiteral("&Listado de comprobación"), opciones);
    oExportar = new QRadioButton(QStringLiteral("E&xportar datos a..."), opciones);
    oListado->setChecked(true);
    oFicheroEdit = new TEditBtn(opciones, QStringLiteral("@K"), Value::Type::Text, 255);
    oFicheroEdit->bAction = [this] { FicheroBtnClick(); };
    auto* modo = new QWidget(opciones);
    auto* modoRow = new QHBoxLayout(modo);
    modoRow->setContentsMargins(0, 0, 0, 0);
    oPresentar = new QRadioButton(QStringLiteral("Presentar la declaración"), modo);
    oPruebas = new QRadioButton(QStringLiteral("Modo pruebas"), modo);
    modoRow->addWidget(oPresentar);
    modoRow->addWidget(oPruebas);
    (readSiiModo(IniFile::program()) == SiiModo::Pruebas ? oPruebas : oPresentar)->setChecked(true);
    options->addWidget(oListado, 0, 0);
    options->addWidget(oExportar, 1, 0);
    options->addWidget(oFicheroEdit, 2, 0);
    options->addWidget(modo, 3, 0);
    layout->addWidget(opciones);

    auto* buttons = new QHBoxLayout;
    auto* ok = new TBtnBmp(QStringLiteral("Aceptar"), pictureIcon(QStringLiteral("XA_BMP_OK")), client());
    auto* cancel = new TBtnBmp(QStringLiteral("Cancelar"), pictureIcon(QStringLiteral("XA_BMP_CANCEL")), client());
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Only a true OkClick accepts the dialog. A listing, an empty selection or any failure keeps
    // it open for another try.
    QObject::connect(ok, &QPushButton::clicked, this, [this] {
        if (OkClick())
            accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(oLibroCombo, &QComboBox::currentIndexChanged, this, [this] { LibroChange(); });
    QObject::connect(oExportar, &QRadioButton::toggled, this, [this] { ListadoChange(); });
    // Both handlers run once here so oLibro, the file name and the enabled controls match the
    // initial choice before any signal fires.
    LibroChange();
    ListadoChange();
}

void TSII::LibroChange()
{
    // Index 1 means the received book; any other index, including -1 when the combo is empty,
    // means issued.
    oLibro = oLibroCombo->currentIndex() == 1 ? SiiLibro::Recibidas : SiiLibro::Emitidas;
    // Overwrites any name the user typed with the one siiFichero proposes for this book and
    // today's date.
    oFicheroEdit->SetValue(Value(siiFichero(oLibro, currentDate())));
}

void TSII::ListadoChange()
{
    const bool exporting = oExportar->isChecked();
    oFicheroEdit->setEnabled(exporting);
    oPresentar->setEnabled(exporting);
    oPruebas->setEnabled(exporting);
}

void TSII::FicheroBtnClick()
{
    // The trimmed current name seeds the chooser.
    const QString chosen = chooseFile(this, oFicheroEdit->GetValue().toText().trimmed());
    if (!chosen.isEmpty())
        oFicheroEdit->SetValue(Value(chosen));
}

bool TSII::OkClick()
{
    // The mode is written to the ini file before selecting, so it is kept even when the selection
    // fails or finds nothing.
    oModo = oPruebas->isChecked() ? SiiModo::Pruebas : SiiModo::Definitivo;
    IniFile ini = IniFile::program();
    writeSiiModo(ini, oModo);
    SiiData selection;
    try {
        selection = selectSii(*oEmpresa->database(), {oLibro, oModo, oDesde->GetDate(), oHasta->GetDate()});
    } catch (const Error& e) {
        // A database error is reported and leaves the dialog open.
        reportSqlError(e);
        return false;
    }
    if (selection.invoices.isEmpty()) {
        MsgInfo(QStringLiteral("No hay datos."));
        return false;
    }
    if (oListado->isChecked()) {
        Listar(selection);
        // Listing returns false, so the dialog stays open after printing.
        return false;
    }
    return Exportar(selection);
}

void TSII::Listar(const SiiData& selection)
{
    TListado lst;
    std::optional<bool> spreadsheet;
    // The listing carries the company's heading and is written under a progress dialog. lst.End
    // runs whether or not New succeeded.
    if (lst.New(kTituloSii, &spreadsheet, OPARAMETROS().Impresora).lOk) {
        lst.setHeading(oEmpresa->LSTCABECERA());
        MSGPROGRESS([&](Progress& progress) { writeSiiListing(lst, oLibro, titular(), selection.invoices, progress); });
    }
    lst.End();
}

SiiTitular TSII::titular() const
{
    // NIF and RazonSocial are read from the company's configuration on each call.
    return {oEmpresa->config(QStringLiteral("NIF")).toText(), oEmpresa->config(QStringLiteral("RazonSocial")).toText()};
}

bool TSII::Exportar(const SiiData& selection)
{
    const QString path = oFicheroEdit->GetValue().toText().trimmed();
    if (path.isEmpty()) {
        MsgAlert(QStringLiteral("Indique el nombre del fichero."));
        return false;
    }
    const SiiTitular titular = this->titular();
    // siiFaltanTitular lists what the declarant lacks. Any entry stops the export, with those
    // lines shown.
    if (const QStringList faltan = siiFaltanTitular(titular); !faltan.isEmpty()) {
        MsgStop(faltan.join(QStringLiteral("\r\n")), {});
        return false;
    }
    qsizetype igic = 0;
    qsizetype leftOut = 0;  // declared, but lacking data
    // Each invoice is counted once at most. One for which siiNoSeDeclara gives a reason counts as
    // IGIC; only the others are checked for missing data.
    for (const TaxInvoice& t : selection.invoices) {
        if (!siiNoSeDeclara(t).isEmpty())
            ++igic;
        else if (!siiFaltan(t).isEmpty())
            ++leftOut;
    }
    if (igic > 0)
        MsgInfo(QStringLiteral("%1 facturas con IGIC no se incluirán en el fichero: el SII solo recoge las operaciones "
                               "sujetas al IVA.")
                    .arg(igic));
    // If every invoice is IGIC or lacking data, the file would be empty. For example, 5 invoices
    // with 2 IGIC and 3 lacking give 5 == size and the second message; 5 IGIC and none lacking
    // give the first.
    if (leftOut + igic == selection.invoices.size()) {
        MsgAlert(leftOut == 0 ? QStringLiteral("Ninguna de las facturas seleccionadas se declara en el SII.")
                              : QStringLiteral("Ninguna factura tiene todos los datos que pide el SII; el listado de "
                                               "comprobación dice cuáles faltan."),
                 {});
        return false;
    }
    if (leftOut > 0)
        MsgInfo(QStringLiteral("%1 facturas se dejarán fuera del fichero por faltarles datos; el listado de "
                               "comprobación dice cuáles.")
                    .arg(leftOut));
    const QStringList incomplete = siiIncompleteNifs(titular, selection.invoices);
    // Answering no stops the export; when every NIF has 9 characters no question is asked.
    if (!incomplete.isEmpty()
        && !MsgNoYes(QStringLiteral("Los siguientes NIF no tienen 9 caracteres:\r\n\r\n") + incomplete.join(QStringLiteral("\r\n"))
                     + QStringLiteral("\r\n\r\n¿Desea exportar los datos de todos modos?")))
        return false;
    // leftOver counts the invoices the message defers to the next sending. Both numbers use
    // Spanish grouping, so 12345 shows as 12.345.
    if (selection.leftOver > 0)
        MsgInfo(QStringLiteral("El fichero llevará las %1 facturas más antiguas; las %2 restantes quedarán para el "
                               "siguiente envío.")
                    .arg(QLocale(QLocale::Spanish).toString(kSiiMaxFacturas))
                    .arg(QLocale(QLocale::Spanish).toString(selection.leftOver)));
    // The outcome starts as a cancellation, so a progress run that never assigns it reads as
    // cancelled.
    ExportOutcome outcome{ExportOutcome::Cancelled, kExportCancelled};
    MSGPROGRESS(
        [&](Progress& progress) {
            outcome = exportSii(path, titular, selection.invoices, siiNamespaces(IniFile::program()), progress);
        },
        QStringLiteral("Exportar datos"), kExporting);
    if (!outcome.written()) {
        (outcome.status == ExportOutcome::Cancelled ? MsgAlert : MsgStop)(outcome.message, {});
        return false;
    }
    // oFichero is set only once the file exists, and it is what the caller hands on.
    oFichero = path;
    return true;
}

}  // namespace lodrix
