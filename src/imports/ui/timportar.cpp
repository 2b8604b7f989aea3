#include "imports/ui/timportar.h"

#include "core/empresa.h"
#include "core/empresas.h"
#include "core/pictures.h"
#include "core/programstate.h"
#include "core/ui/tcontrols.h"
#include "platform/prompter.h"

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

const QString kTitle = QStringLiteral("Importar de Pelvadoro");

// The folder the file dialog last showed, for the next time in this session.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

TImportar::TImportar(QWidget* parent) : TImportarBase(parent, kTitle, QStringLiteral("importar"))
{
    oLabel1 = new QLabel(QStringLiteral("Esta opción le permite importar completamente los datos de una empresa del "
                                        "programa Pelvadoro.\r\nSólo tiene que indicar qué empresa de Pelvadoro desea "
                                        "importar y Lodrix creará automáticamente una nueva empresa que contendrá "
                                        "todos esos datos."),
                         oPage1);
    oLabel1->setWordWrap(true);
    oEmpresa = new TEditBtn(oPage1, QStringLiteral("@K"), Value::Type::Text, 0);
    oEmpresa->oButton()->setIcon(pictureIcon(QStringLiteral("EditBuscar")));
    oEmpresa->bAction = [this] { EmpresaBtnClick(); };
    oNombre = new QLineEdit(oPage1);
    oNombre->setReadOnly(true);
    oOk = new QPushButton(QStringLiteral("Importar"), oPage1);
    oOk->setEnabled(false);
    oOk->setDefault(true);
    oCancel = new QPushButton(QStringLiteral("Cancelar"), oPage1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Empresa"), oEmpresa);
    form->addRow(QStringLiteral("Nombre"), oNombre);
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

void TImportar::EmpresaBtnClick()
{
    const QString entry = oEmpresa->text().trimmed();
    QString folder = entry.isEmpty() ? lastFolder() : QFileInfo(entry).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog dialog(this, QStringLiteral("Seleccionar empresa"), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The other product's files may be named in any case.
    dialog.setNameFilter(
        QStringLiteral("Archivos de configuración de empresa de Pelvadoro ([cC][oO][nN][fF][iI][gG]??.[dD][aA][tT])"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    lastFolder() = QFileInfo(chosen).absolutePath();
    oEmpresa->setText(QDir::toNativeSeparators(chosen));
}

void TImportar::EmpresaChange()
{
    oNombre->clear();
    const QString path = oEmpresa->text().trimmed();
    std::optional<QString> name;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        name = PelvadoroImport::previewName(path);
    if (name)
        oNombre->setText(*name);
    oOk->setEnabled(name.has_value());
}

void TImportar::OkClick()
{
    const QString path = oEmpresa->text().trimmed();
    QString reason;
    if (!PelvadoroImport::startDate(path, &reason)) {
        MsgStop(reason, kTitle);
        return;
    }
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
    cEmpresa = PelvadoroImport::companyNumber(path);
    oPages1->setCurrentWidget(oPage2);
    lSeguir = true;
    PelvadoroImport import(*company, path, *this);
    import.openTables();
    const PelvadoroImport::Outcome outcome = import.run();
    aError = import.aError;
    // The company object reflects the imported settings.
    company->OCONFIG->Refresh();
    importEnded(outcome == PelvadoroImport::Outcome::ImportedWithErrors,
                outcome == PelvadoroImport::Outcome::Cancelled);
}

}  // namespace lodrix
