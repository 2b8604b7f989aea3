/*
 * The 347 dialog: a calendar year, a threshold and a choice between the check listing and a text
 * data file. Aceptar only closes the dialog; LST3000 then calls OkClick, which runs Listar or
 * Exportar. Listar reads the rows over the threshold inside a company listing. Exportar checks the
 * declarant, reads the rows under a progress window, asks about incomplete NIFs, reserves a
 * declaration number and writes the file. The save dialog is held in chooseFile so that it can be
 * replaced.
 */
#include "tax/ui/lst3000.h"

#include "core/empresa.h"
#include "core/empresas.h"
#include "core/msgprogress.h"
#include "core/pictures.h"
#include "core/sqlerrorhook.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "listing/ui/tlistado.h"
#include "listwindow/tformfolder.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "tax/modelo347.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

QString askFile(QWidget* parent, const QString& current)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Exportar datos a..."), current,
                                        QStringLiteral("Archivos de texto (*.txt);;Todos los archivos (*.*)"));
}

}  // namespace

// chooseFile starts as the real save-file dialog.
TLst3000::TLst3000(QWidget* parent, TEMPRESA* empresa) : TForm(parent), oEmpresa(empresa), chooseFile(askFile)
{
    setWindowTitle(QStringLiteral("Listado Mayor de 3.000 "));
    setWindowIcon(pictureIcon(QStringLiteral("AEAT")));
    SetHelpTopic(QStringLiteral("modelo347"));
    auto* layout = new QVBoxLayout(client());

    auto* seleccion = new QGroupBox(QStringLiteral("Selección"), client());
    auto* row = new QHBoxLayout(seleccion);
    // The return declares a calendar year: the ones the fiscal year
    // touches are offered.
    oEjercicio = new QComboBox(seleccion);
    // Each item carries its year as data, which ejercicio() reads back.
    for (int year : years347(*empresa))
        oEjercicio->addItem(QString::number(year), year);
    row->addWidget(new QLabel(QStringLiteral("Ejercicio"), seleccion));
    row->addWidget(oEjercicio);
    oImporte = new TMaskEdit(seleccion, QStringLiteral("@EZ 999,999,999.99"), Value::Type::Number, 14);
    oImporte->SetValue(kUmbral347.toValue());
    row->addWidget(new QLabel(QStringLiteral("Con importe superior a"), seleccion));
    row->addWidget(oImporte);
    row->addStretch();
    layout->addWidget(seleccion);

    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), client());
    auto* grid = new QGridLayout(opciones);
    oListado = new QRadioButton(QStringLiteral("Listado de comprobación"), opciones);
    oExportar = new QRadioButton(QStringLiteral("Exportar datos a..."), opciones);
    oListado->setChecked(true);
    oFichero = new TEditBtn(opciones, QStringLiteral("@K"), Value::Type::Text, 255);
    // This relies on oEjercicio being filled above: with no items, ejercicio() would read 0.
    oFichero->SetValue(Value(fichero347(ejercicio())));
    oFichero->bAction = [this] { FicheroBtnClick(); };
    grid->addWidget(oListado, 0, 0);
    grid->addWidget(oExportar, 1, 0);
    grid->addWidget(oFichero, 2, 0);
    layout->addWidget(opciones);
    // toggled fires on both checking and unchecking, so the file field follows either radio
    // button.
    QObject::connect(oExportar, &QRadioButton::toggled, this, [this] { ListadoChange(); });
    QObject::connect(oEjercicio, &QComboBox::currentIndexChanged, this, [this] { EjercicioChange(); });

    auto* buttons = new QHBoxLayout;
    auto* ok = new TBtnBmp(QStringLiteral("Aceptar"), pictureIcon(QStringLiteral("XA_BMP_OK")), client());
    auto* cancel = new TBtnBmp(QStringLiteral("Cancelar"), pictureIcon(QStringLiteral("XA_BMP_CANCEL")), client());
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Aceptar only accepts; the listing or export runs from OkClick after exec() has returned.
    QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Listing is checked at start, so this disables the file field.
    ListadoChange();
}

void TLst3000::ListadoChange()
{
    oFichero->setEnabled(oExportar->isChecked());
}

int TLst3000::ejercicio() const
{
    // An empty combo has invalid data, which toInt() reads as 0.
    return oEjercicio->currentData().toInt();
}

void TLst3000::EjercicioChange()
{
    oFichero->SetValue(Value(fichero347(ejercicio())));
}

void TLst3000::FicheroBtnClick()
{
    // An empty name means the dialog was cancelled, so the typed name stays.
    const QString chosen = chooseFile(this, oFichero->GetValue().toText().trimmed());
    if (!chosen.isEmpty())
        oFichero->SetValue(Value(chosen));
}

void TLst3000::Listar()
{
    Declarant347 declarant = declarant347(*oEmpresa);
    declarant.year = ejercicio();
    const Amount threshold = Amount::fromValue(oImporte->GetValue());
    runCompanyListing(*oEmpresa, kTitulo347, [&](ListingSink& sink, Progress& progress) {
        bool stopped = false;
        const QList<Row347> rows = read347Rows(*oEmpresa->database(), threshold, declarant.year, progress, stopped);
        // A read the user stopped writes nothing to the listing.
        if (!stopped)
            write347Listing(sink, declarant, rows, progress);
    });
}

bool TLst3000::Exportar()
{
    const QString path = oFichero->GetValue().toText().trimmed();
    if (path.isEmpty()) {
        MsgAlert(QStringLiteral("Indique el nombre del fichero."));
        return false;
    }
    Declarant347 declarant = declarant347(*oEmpresa);
    declarant.year = ejercicio();
    // Refused before a declaration number is taken.
    if (const QStringList faltan = faltanDeclarante347(declarant); !faltan.isEmpty()) {
        MsgStop(faltan.join(QStringLiteral("\r\n")), {});
        return false;
    }
    const Amount threshold = Amount::fromValue(oImporte->GetValue());
    QList<Row347> rows;
    bool stopped = false;
    bool failed = false;
    MSGPROGRESS(
        [&](Progress& progress) {
            // Read errors are caught inside the progress callback so that it returns normally;
            // `failed` then ends the export after the error has been shown.
            try {
                rows = read347Rows(*oEmpresa->database(), threshold, declarant.year, progress, stopped);
            } catch (const Error& e) {
                failed = true;
                reportSqlError(e);
            }
        },
        QStringLiteral("Exportar datos"), QStringLiteral("Se están exportando los datos. Por favor, espere..."));
    if (failed)
        return false;
    if (stopped) {
        MsgAlert(kExportCancelled);
        return false;
    }
    const QStringList incomplete = incompleteNifs347(declarant, rows);
    // NIFs that are not 9 characters long only need confirming; answering no returns before any
    // number is reserved.
    if (!incomplete.isEmpty()
        && !MsgNoYes(QStringLiteral("Los siguientes NIF no tienen 9 caracteres:\r\n\r\n") + incomplete.join(QStringLiteral("\r\n"))
                     + QStringLiteral("\r\n\r\n¿Desea exportar los datos de todos modos?")))
        return false;
    try {
        // The number is reserved only after every check and confirmation; if reserving fails,
        // nothing is written.
        declarant.numero = reserveDeclaration347(*oEmpresa);
    } catch (const Error& e) {
        reportSqlError(e);
        return false;
    }
    // The outcome starts as cancelled, so a callback that never assigns it reads as a cancelled
    // export.
    ExportOutcome outcome{ExportOutcome::Cancelled, kExportCancelled};
    MSGPROGRESS([&](Progress& progress) { outcome = export347(path, declarant, rows, progress); },
                QStringLiteral("Exportar datos"), QStringLiteral("Se están exportando los datos. Por favor, espere..."));
    // The message is shown by status: information when written, an alert when cancelled, a stop
    // for anything else.
    if (outcome.written())
        MsgInfo(outcome.message);
    else if (outcome.status == ExportOutcome::Cancelled)
        MsgAlert(outcome.message);
    else
        MsgStop(outcome.message);
    return outcome.written();
}

void TLst3000::OkClick()
{
    if (oExportar->isChecked())
        Exportar();
    else
        Listar();
}

void LST3000(TFormFolder* caller)
{
    // The caller's company, else OEMPRE(); without either nothing opens.
    TEMPRESA* company = caller ? caller->oEmpresa : OEMPRE();
    if (!company)
        return;
    TLst3000 dialog(caller ? static_cast<QWidget*>(caller) : QApplication::activeWindow(), company);
    if (dialog.exec() == QDialog::Accepted)
        dialog.OkClick();
}

}  // namespace lodrix
