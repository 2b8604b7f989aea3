/*
 * The import window for the other product, built on TImportarBase. Editing the path previews the
 * company's name, and Importar is enabled only when a name is found. OkClick checks the start
 * date, creates the new company through startImport and opens the tables, asking the user as often
 * as the outcome needs. It then runs the import and hands the outcome to importEnded.
 */
#include "imports/ui/timportar.h"

#include "core/ui/tcontrols.h"
#include "platform/prompter.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace lodrix {

namespace {

const QString kTitle = QStringLiteral("Importar de Pelvadoro");

}  // namespace

TImportar::TImportar(QWidget* parent)
    : TImportarBase(parent, kTitle, QStringLiteral("importar"),
                    QStringLiteral("Esta opción le permite importar completamente los datos de una empresa del "
                                   "programa Pelvadoro.\r\nSólo tiene que indicar qué empresa de Pelvadoro desea "
                                   "importar y Lodrix creará automáticamente una nueva empresa que contendrá "
                                   "todos esos datos."),
                    // The other product's files may be named in any case.
                    QStringLiteral("Archivos de configuración de empresa de Pelvadoro "
                                   "([cC][oO][nN][fF][iI][gG]??.[dD][aA][tT])"))
{
}

void TImportar::EmpresaChange()
{
    oNombre->clear();
    const QString path = oEmpresa->text().trimmed();
    std::optional<QString> name;
    // A name is previewed only for an existing file; otherwise the name stays empty and Importar
    // stays off.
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
    TEMPRESA* company = startImport(path, PelvadoroImport::companyNumber(path));
    if (!company)
        return;
    PelvadoroImport import(*company, path, *this);
    // Each answer from showOutcome goes back to openTables, until an outcome no longer asks.
    for (Outcome opened = import.openTables(); opened.asks();)
        opened = import.openTables(showOutcome(opened));
    importEnded(*company, import, import.run());
}

}  // namespace lodrix
