#include "imports/ui/timportarquembra.h"

#include "core/empresa.h"
#include "core/empresas.h"
#include "core/pictures.h"
#include "core/tparametros.h"
#include "core/ui/tcontrols.h"
#include "platform/commandrunner.h"
#include "platform/prompter.h"
#include "platform/sqlitedatasource.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lodrix {

namespace {

const QString kTitle = QStringLiteral("Importar de Quembra");

// The folder the file dialog last showed, for the next time in this session.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

TImportarQuembra::TImportarQuembra(QWidget* parent) : TImportarBase(parent, kTitle, QStringLiteral("importarquembra"))
{
    oOk = new QPushButton(QStringLiteral("Importar"), oPage1);
    oOk->setEnabled(false);
    oOk->setDefault(true);
    oCancel = new QPushButton(QStringLiteral("Cancelar"), oPage1);
    oLabel2 = new QLabel(QStringLiteral("Empresa"), oPage1);
    oLabel3 = new QLabel(QStringLiteral("Nombre"), oPage1);
    oEmpresa = new TEditBtn(oPage1, QStringLiteral("@K"), Value::Type::Text, 0);
    oEmpresa->oButton()->setIcon(pictureIcon(QStringLiteral("EditBuscar")));
    oEmpresa->bAction = [this] { EmpresaBtnClick(); };
    oNombre = new QLineEdit(oPage1);
    oNombre->setReadOnly(true);
    oLabel1 = new QLabel(QStringLiteral("Esta opción le permite importar completamente los datos de una empresa del "
                                        "programa Quembra.\r\nSólo tiene que indicar qué empresa de Quembra desea "
                                        "importar y Lodrix creará automáticamente una nueva empresa que contendrá "
                                        "todos esos datos."),
                         oPage1);
    oLabel1->setWordWrap(true);
    oConvertir = new QCheckBox(QStringLiteral("Convertir importes a euros"), oPage1);
    auto* form = new QFormLayout;
    form->addRow(oLabel2, oEmpresa);
    form->addRow(oLabel3, oNombre);
    form->addRow(QString(), oConvertir);
    auto* buttons1 = new QHBoxLayout;
    buttons1->addStretch(1);
    buttons1->addWidget(oOk);
    buttons1->addWidget(oCancel);
    auto* page1 = new QVBoxLayout(oPage1);
    page1->addWidget(oLabel1);
    page1->addLayout(form);
    page1->addStretch(1);
    page1->addLayout(buttons1);

    connect(oEmpresa, &QLineEdit::textChanged, this, [this] { EmpresaChange(); });
    connect(oOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(oCancel, &QPushButton::clicked, this, [this] { done(2); });
}

void TImportarQuembra::EmpresaBtnClick()
{
    const QString entry = oEmpresa->text().trimmed();
    QString folder = entry.isEmpty() ? lastFolder() : QFileInfo(entry).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog dialog(this, QStringLiteral("Seleccionar empresa"), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The other product's files may be named in any case.
    dialog.setNameFilter(
        QStringLiteral("Archivos de configuración de empresa de Quembra ([mM][aA][sS][tT][eE][rR]??.[cC][tT][bB])"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    lastFolder() = QFileInfo(chosen).absolutePath();
    oEmpresa->setText(QDir::toNativeSeparators(chosen));
}

void TImportarQuembra::EmpresaChange()
{
    oNombre->clear();
    dFecha = QDate();
    const QString path = oEmpresa->text().trimmed();
    std::optional<QuembraMaster> master;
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
    const std::unique_ptr<SqliteDataSource> sample = connectSampleCompany();
    if (!sample) {
        MsgStop(QStringLiteral("La empresa ejemplo es necesaria para importar datos de Quembra.\r\n\r\nPor favor, "
                               "vuelva a instalar el programa incluyendo la\r\nempresa ejemplo."),
                kTitle);
        return;
    }
    const QString exporter = OPARAMETROS().ExportadorQuembra;
    if (!isRunnableProgram(exporter)) {
        MsgStop(QStringLiteral("No se encuentra el programa que extrae los datos de Quembra.\r\n\r\nIndique su ruta "
                               "completa en el valor \"ExportadorQuembra\" de la configuración de este puesto."),
                kTitle);
        return;
    }
    const QString path = oEmpresa->text().trimmed();
    if (!EMPCREAR(oNombre->text())) {
        done(2);
        return;
    }
    TEMPRESA* company = OEMPRE();
    if (!company) {
        done(2);
        return;
    }
    cPath = QFileInfo(path).absolutePath() + QDir::separator();
    cEmpresa = QuembraImporter::companyNumber(path);
    oPages1->setCurrentWidget(oPage2);
    lSeguir = true;
    QuembraImporter import(*company, *sample, path, dFecha, oConvertir->isChecked(), *this);
    import.setExporter(exporter);
    const QuembraImporter::Outcome outcome = import.run();
    aError = import.aError;
    // The company object reflects the imported settings.
    company->OCONFIG->Refresh();
    importEnded(outcome == QuembraImporter::Outcome::ImportedWithErrors,
                outcome == QuembraImporter::Outcome::Cancelled);
}

}  // namespace lodrix
