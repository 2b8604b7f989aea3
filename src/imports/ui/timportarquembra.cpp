/*
 * The Quembra import window. It adds a "convert amounts to euros" check to the shared import
 * window, reads the chosen master file to fill in the company's name and date, and runs
 * QuembraImporter when OK is pressed. EmpresaChange runs whenever the file path changes, and OK
 * stays disabled until a master file reads. OkClick first checks for the sample company and the
 * exporter program, then lets startImport make the company and show the progress page. The window
 * itself is the importer's monitor, and importEnded receives the run's outcome.
 */
#include "imports/ui/timportarquembra.h"

#include "core/tparametros.h"
#include "core/ui/tcontrols.h"
#include "platform/commandrunner.h"
#include "platform/prompter.h"
#include "platform/sqlitedatasource.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace lodrix {

namespace {

const QString kTitle = QStringLiteral("Importar de Quembra");

}  // namespace

TImportarQuembra::TImportarQuembra(QWidget* parent)
    : TImportarBase(parent, kTitle, QStringLiteral("importarquembra"),
                    QStringLiteral("Esta opción le permite importar completamente los datos de una empresa del "
                                   "programa Quembra.\r\nSólo tiene que indicar qué empresa de Quembra desea "
                                   "importar y Lodrix creará automáticamente una nueva empresa que contendrá "
                                   "todos esos datos."),
                    // The other product's files may be named in any case.
                    QStringLiteral("Archivos de configuración de empresa de Quembra "
                                   "([mM][aA][sS][tT][eE][rR]??.[cC][tT][bB])"))
{
    // The check is one more row under the fields the base window built, and the tab order places
    // it right after the name.
    oConvertir = new QCheckBox(QStringLiteral("Convertir importes a euros"), oPage1);
    form1_->addRow(QString(), oConvertir);
    setTabOrder(oNombre, oConvertir);
}

void TImportarQuembra::EmpresaChange()
{
    // The name and date are cleared first, so a path that no longer reads keeps nothing from an
    // earlier choice.
    oNombre->clear();
    dFecha = QDate();
    const QString path = oEmpresa->text().trimmed();
    std::optional<QuembraMaster> master;
    // The master file is read only for an existing regular file. An empty path or a directory
    // leaves `master` empty, which keeps OK disabled.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        master = readQuembraMaster(path);
    if (master) {
        oNombre->setText(master->name);
        dFecha = master->fecha;
    }
    oOk->setEnabled(master.has_value());
}

void TImportarQuembra::OkClick()
{
    // The sample company's database is handed to the importer. Without it, the import never
    // starts.
    const std::unique_ptr<SqliteDataSource> sample = connectSampleCompany();
    if (!sample) {
        MsgStop(QStringLiteral("La empresa ejemplo es necesaria para importar datos de Quembra.\r\n\r\nPor favor, "
                               "vuelva a instalar el programa incluyendo la\r\nempresa ejemplo."),
                kTitle);
        return;
    }
    // The exporter is checked before startImport, so a missing program never leaves a new, empty
    // company behind.
    const QString exporter = OPARAMETROS().ExportadorQuembra;
    if (!isRunnableProgram(exporter)) {
        MsgStop(QStringLiteral("No se encuentra el programa que extrae los datos de Quembra.\r\n\r\nIndique su ruta "
                               "completa en el valor \"ExportadorQuembra\" de la configuración de este puesto."),
                kTitle);
        return;
    }
    const QString path = oEmpresa->text().trimmed();
    // A null result means the company was not made and startImport has already closed the window.
    TEMPRESA* company = startImport(path, QuembraImporter::companyNumber(path));
    if (!company)
        return;
    // Passing `*this` as the monitor lets the importer show progress and hear the cancel button.
    // `dFecha` is the date read from the master file.
    QuembraImporter import(*company, *sample, path, dFecha, oConvertir->isChecked(), *this);
    import.setExporter(exporter);
    importEnded(*company, import, import.run());
}

}  // namespace lodrix
