/*
 * The 340 dialog: monthly or quarterly periodicity, then a calendar year and a period among those
 * the fiscal year touches. The chosen period fills dFecha1 and dFecha2 and proposes the file name.
 * Change handlers cascade: PeriodicidadChange refills the years and calls EjercicioChange, which
 * refills the periods, resets the folder and program path and calls PeriodoChange. After
 * acceptance, OkClick stores the periodicity and lists or exports, and an export may open the
 * agency's program in a TModelo340Web page of the main folder. The file picker, program picker and
 * page opener are members so that they can be replaced.
 */
#include "tax/ui/tmodelo340.h"

#include "core/empresa.h"
#include "core/msgprogress.h"
#include "core/pictures.h"
#include "core/sqlerrorhook.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "listing/ui/tlistado.h"
#include "listwindow/mainfolder.h"
#include "platform/clock.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "tax/ui/tmodelo340web.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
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
                                        QStringLiteral("Declaración 340 (*.340);;Todos los archivos (*.*)"));
}

QString askProgram(QWidget* parent, const QString& current)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Seleccionar el programa de la declaración"), current,
                                        QStringLiteral("Archivos web (*.htm *.html);;Todos los archivos (*.*)"));
}

void openPage(TEMPRESA* company, const QString& file, const QString& program)
{
    // Without a main folder no page is opened, and nothing is reported.
    if (TNewFolder* folder = mainFolder()) {
        auto* page = new TModelo340Web(folder, company, file, program);
        page->New();
        page->show();
    }
}

const QString kExporting = QStringLiteral("Se están exportando los datos. Por favor, espere...");

}  // namespace

TModelo340::TModelo340(QWidget* parent, TEMPRESA* empresa)
    : TForm(parent), oEmpresa(empresa), chooseFile(askFile), chooseProgram(askProgram), openProgram(openPage)
{
    setWindowTitle(QStringLiteral("Modelo declaración 340"));
    setWindowIcon(pictureIcon(QStringLiteral("AEAT")));
    SetHelpTopic(QStringLiteral("modelo340"));
    // The default period's year sets the folder and the program path before the combos exist;
    // PeriodicidadChange resets both once the year is chosen.
    const int year = defaultPeriod340(currentDate(), empresa->firstDay(), empresa->lastDay(), monthly340(*empresa)).year;
    cDirectorio = folder340(year);
    auto* layout = new QVBoxLayout(client());

    auto* seleccion = new QGroupBox(QStringLiteral("Selección"), client());
    auto* grid = new QGridLayout(seleccion);
    auto* periodicidad = new QWidget(seleccion);
    auto* row = new QHBoxLayout(periodicidad);
    row->setContentsMargins(0, 0, 0, 0);
    oMensual = new QRadioButton(QStringLiteral("&Mensual"), periodicidad);
    oTrimestral = new QRadioButton(QStringLiteral("&Trimestral"), periodicidad);
    row->addWidget(oMensual);
    row->addWidget(oTrimestral);
    (monthly340(*empresa) ? oMensual : oTrimestral)->setChecked(true);
    grid->addWidget(new QLabel(QStringLiteral("Periodicidad"), seleccion), 0, 0);
    grid->addWidget(periodicidad, 0, 1);
    // The return declares calendar periods: the years and periods the
    // fiscal year touches are offered.
    oEjercicio = new QComboBox(seleccion);
    grid->addWidget(new QLabel(QStringLiteral("Ejercicio"), seleccion), 1, 0);
    grid->addWidget(oEjercicio, 1, 1);
    oPeriodo = new QComboBox(seleccion);
    grid->addWidget(new QLabel(QStringLiteral("Periodo"), seleccion), 2, 0);
    grid->addWidget(oPeriodo, 2, 1);
    auto* note = new QLabel(QStringLiteral("NOTA: se seleccionarán las facturas del periodo indicado en base a su fecha "
                                           "de asiento, no a su fecha de factura."),
                            seleccion);
    note->setWordWrap(true);
    grid->addWidget(note, 3, 0, 1, 2);
    layout->addWidget(seleccion);

    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), client());
    auto* options = new QGridLayout(opciones);
    oListado = new QRadioButton(QStringLiteral("&Listado de comprobación"), opciones);
    oExportar = new QRadioButton(QStringLiteral("E&xportar datos a..."), opciones);
    oListado->setChecked(true);
    oFichero = new TEditBtn(opciones, QStringLiteral("@K"), Value::Type::Text, 255);
    oFichero->bAction = [this] { FicheroBtnClick(); };
    oDeclaracion = new QCheckBox(QStringLiteral("Abrir la declaración automáticamente"), opciones);
    oDeclaracion->setChecked(true);
    oModelo = new TEditBtn(opciones, QStringLiteral("@K"), Value::Type::Text, 255);
    oModelo->bAction = [this] { ModeloBtnClick(); };
    oModelo->SetValue(Value(programPath340(year)));
    options->addWidget(oListado, 0, 0);
    options->addWidget(oExportar, 1, 0);
    options->addWidget(oFichero, 2, 0);
    options->addWidget(oDeclaracion, 3, 0);
    options->addWidget(oModelo, 4, 0);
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
    QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only oMensual is connected: the two radio buttons are exclusive, so its toggled fires
    // whenever the periodicity changes.
    QObject::connect(oMensual, &QRadioButton::toggled, this, [this] { PeriodicidadChange(); });
    QObject::connect(oEjercicio, &QComboBox::currentIndexChanged, this, [this] { EjercicioChange(); });
    QObject::connect(oPeriodo, &QComboBox::currentIndexChanged, this, [this] { PeriodoChange(); });
    QObject::connect(oExportar, &QRadioButton::toggled, this, [this] { ListadoChange(); });
    QObject::connect(oDeclaracion, &QCheckBox::toggled, this, [this] { DeclaracionChange(); });
    QObject::connect(oModelo, &QLineEdit::textChanged, this, [this] { ModeloChange(); });
    // PeriodicidadChange fills the years, the periods and the file name; ListadoChange then sets
    // what is enabled.
    PeriodicidadChange();
    ListadoChange();
}

Periodo340 TModelo340::periodo() const
{
    // With no period offered, the data reads as 0 and the period falls back to 1.
    return {oMensual->isChecked(), std::max(oPeriodo->currentData().toInt(), 1)};
}

int TModelo340::ejercicio() const
{
    return oEjercicio->currentData().toInt();
}

void TModelo340::PeriodicidadChange()
{
    const bool mensual = oMensual->isChecked();
    const CalendarPeriod340 proposed =
        defaultPeriod340(currentDate(), oEmpresa->firstDay(), oEmpresa->lastDay(), mensual);
    {
        // Blocking keeps the clear and each addItem from running EjercicioChange; it runs once,
        // explicitly, after the block.
        const QSignalBlocker block(oEjercicio);
        oEjercicio->clear();
        for (const CalendarPeriod340& p : periods340(oEmpresa->firstDay(), oEmpresa->lastDay(), mensual))
            if (oEjercicio->findData(p.year) < 0)
                oEjercicio->addItem(QString::number(p.year), p.year);
        // A proposed year that is not offered gives index -1, which leaves no year selected.
        oEjercicio->setCurrentIndex(oEjercicio->findData(proposed.year));
    }
    EjercicioChange();
    // The proposed period is chosen only after EjercicioChange has refilled the periods; a change
    // of index runs PeriodoChange.
    const int index = oPeriodo->findData(proposed.periodo.numero);
    if (index >= 0)
        oPeriodo->setCurrentIndex(index);
}

void TModelo340::EjercicioChange()
{
    static const QStringList months{QStringLiteral("Enero"),      QStringLiteral("Febrero"), QStringLiteral("Marzo"),
                                    QStringLiteral("Abril"),      QStringLiteral("Mayo"),    QStringLiteral("Junio"),
                                    QStringLiteral("Julio"),      QStringLiteral("Agosto"),  QStringLiteral("Septiembre"),
                                    QStringLiteral("Octubre"),    QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
    static const QStringList quarters{QStringLiteral("1er. trimestre"), QStringLiteral("2do. trimestre"),
                                      QStringLiteral("3er. trimestre"), QStringLiteral("4to. trimestre")};
    const bool mensual = oMensual->isChecked();
    // The period chosen before the refill is kept if the new year offers it: March chosen under
    // 2023 stays March under 2024 if 2024 has it.
    const int chosen = oPeriodo->currentData().toInt();
    {
        const QSignalBlocker block(oPeriodo);
        oPeriodo->clear();
        for (const CalendarPeriod340& p : periods340(oEmpresa->firstDay(), oEmpresa->lastDay(), mensual))
            if (p.year == ejercicio())
                oPeriodo->addItem((mensual ? months : quarters).at(p.periodo.numero - 1), p.periodo.numero);
        // If the previous period is missing, findData returns -1 and the first period is chosen.
        oPeriodo->setCurrentIndex(std::max(oPeriodo->findData(chosen), 0));
    }
    // The agency's program and its folder are those of the year declared.
    cDirectorio = folder340(ejercicio());
    // The folder is set before PeriodoChange, which builds the file name from it.
    oModelo->SetValue(Value(programPath340(ejercicio())));
    ModeloChange();
    PeriodoChange();
}

void TModelo340::PeriodoChange()
{
    const int year = ejercicio();
    // The range comes from the calendar year and period; Listar uses these dates.
    std::tie(dFecha1, dFecha2) = periodDates340(year, periodo());
    // The proposed name replaces whatever was typed, and combines the folder, the company's NIF,
    // the year and the period.
    oFichero->SetValue(Value(fichero340(cDirectorio, oEmpresa->config(QStringLiteral("NIF")).toText(), year, periodo())));
}

void TModelo340::ListadoChange()
{
    const bool exporting = oExportar->isChecked();
    oFichero->setEnabled(exporting);
    oDeclaracion->setEnabled(exporting);
    DeclaracionChange();
}

void TModelo340::DeclaracionChange()
{
    // The program path can be edited only when exporting with the declaration to be opened.
    oModelo->setEnabled(oExportar->isChecked() && oDeclaracion->isChecked());
    ModeloChange();
}

void TModelo340::ModeloChange()
{
    // Red while no file exists at the path.
    QPalette palette = oModelo->palette();
    // The path is black when isProgram340 accepts it and red otherwise.
    palette.setColor(QPalette::Text, isProgram340(oModelo->GetValue().toText().trimmed()) ? QColor(Qt::black) : QColor(255, 0, 0));
    oModelo->setPalette(palette);
}

void TModelo340::FicheroBtnClick()
{
    const QString chosen = chooseFile(this, oFichero->GetValue().toText().trimmed());
    if (!chosen.isEmpty())
        oFichero->SetValue(Value(chosen));
}

void TModelo340::ModeloBtnClick()
{
    const QString chosen = chooseProgram(this, oModelo->GetValue().toText().trimmed());
    if (!chosen.isEmpty()) {
        oModelo->SetValue(Value(chosen));
        ModeloChange();
    }
}

void TModelo340::OkClick()
{
    // The periodicity is stored on every acceptance, for a listing as well as an export.
    storeMonthly340(*oEmpresa, oMensual->isChecked());
    if (oExportar->isChecked())
        Exportar();
    else
        Listar();
}

void TModelo340::Listar()
{
    runCompanyListing(*oEmpresa, kTitulo340, [&](ListingSink& sink, Progress& progress) {
        // The dates are the ones set by the last PeriodoChange.
        write340Listing(*oEmpresa->database(), sink, declarante(), dFecha1, dFecha2, progress);
    });
}

Declarant340 TModelo340::declarante() const
{
    Declarant340 d = declarant340(*oEmpresa);
    d.year = ejercicio();
    return d;
}

bool TModelo340::Exportar()
{
    const QString path = oFichero->GetValue().toText().trimmed();
    if (path.isEmpty()) {
        MsgAlert(QStringLiteral("Indique el nombre del fichero."));
        return false;
    }
    // The outcome starts as cancelled, so a callback that never assigns it reads as cancelled.
    ExportOutcome outcome{ExportOutcome::Cancelled, kExportCancelled};
    MSGPROGRESS(
        [&](Progress& progress) {
            try {
                outcome = export340(*oEmpresa->database(), path, declarante(), periodo(), progress);
            } catch (const Error& e) {
                // A database error becomes a failed outcome carrying the error's text, so the stop
                // message below repeats it after reportSqlError.
                outcome = exportFailed(databaseErrorText(e));
                reportSqlError(e);
            }
        },
        QStringLiteral("Exportar datos"), kExporting);
    if (!outcome.written()) {
        (outcome.status == ExportOutcome::Failed ? MsgStop : MsgAlert)(outcome.message, {});
        return false;
    }
    // A written file may still carry a message, shown before going on.
    if (!outcome.message.isEmpty())
        MsgAlert(outcome.message, {});
    // The generic notice with the path appears when opening was not asked for, or when
    // AbrirDeclaracion returns false because no web view is available.
    if (!oDeclaracion->isChecked() || !AbrirDeclaracion())
        MsgInfo(QStringLiteral("Se ha generado el fichero de datos:\r\n\r\n") + path + QStringLiteral("\r\n\r\n")
                + QStringLiteral("Deberá abrirlo con el programa de ayuda de la AEAT") + QStringLiteral("\r\n")
                + QStringLiteral("para validar los datos y, en su caso, presentar la") + QStringLiteral("\r\n")
                + QStringLiteral("declaración por vía telemática."));
    return true;
}

bool TModelo340::AbrirDeclaracion()
{
    const QString program = oModelo->GetValue().toText().trimmed();
    if (!isProgram340(program)) {
        MsgAlert(QStringLiteral("No se encuentra el programa de ayuda de la declaración."));
        // A missing program has already been reported, so true keeps the generic notice from
        // following it.
        return true;
    }
    // The path is stored for the year before the web view is checked, so it is remembered even
    // when the page cannot open.
    storeProgramPath340(ejercicio(), program);
    if (!TModelo340Web::available())
        return false;
    openProgram(oEmpresa, oFichero->GetValue().toText().trimmed(), program);
    return true;
}

void MODELO340(TEMPRESA* company)
{
    company = menuCompany(company);
    // Without a company nothing opens.
    if (!company)
        return;
    TModelo340 dialog(menuDialogParent(), company);
    if (dialog.exec() == QDialog::Accepted)
        dialog.OkClick();
}

}  // namespace lodrix
