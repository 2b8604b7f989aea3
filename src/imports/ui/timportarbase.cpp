/*
 * The shared window for importing another product's company into a new one. Page 1 takes the file
 * and shows the company's name, with the subclass supplying EmpresaChange and OkClick. startImport
 * creates the company, sets lSeguir and shows page 2. The import reports through progress and
 * keepGoing, and importEnded reopens the company, clears lSeguir and relabels the button.
 * Cancel2Click then shows the errors on page 3, where they can be printed. While lSeguir holds,
 * closing and Escape are refused.
 */
#include "imports/ui/timportarbase.h"

#include "core/empresa.h"
#include "core/empresas.h"
#include "core/msgprogress.h"
#include "core/pictures.h"
#include "core/tparametros.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "grid/resultpage.h"
#include "listing/ui/tlistado.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// The folder each window's file dialog last showed, for the next time in
// this session.
QString& lastFolder(const QString& window)
{
    // A function-local static keyed by window title, kept for the life of the process.
    static QHash<QString, QString> folders;
    return folders[window];
}

}  // namespace

TImportarBase::TImportarBase(QWidget* parent, const QString& title, const QString& helpTopic, const QString& intro,
                             const QString& fileFilter)
    : TForm(parent, FormStyle{FormBorder::Sizeable}), title_(title), fileFilter_(fileFilter)
{
    setWindowTitle(title);
    setWindowIcon(pictureIcon(QStringLiteral("Importar")));
    SetHelpTopic(helpTopic);
    SetClientSize(480, 300);

    oPages1 = new QStackedWidget(client());
    auto* clientLayout = new QVBoxLayout(client());
    clientLayout->addWidget(oPages1);

    oPage1 = new QWidget(oPages1);
    oLabel1 = new QLabel(intro, oPage1);
    oLabel1->setWordWrap(true);
    oLabel2 = new QLabel(QStringLiteral("Empresa"), oPage1);
    oLabel3 = new QLabel(QStringLiteral("Nombre"), oPage1);
    oEmpresa = new TEditBtn(oPage1, QStringLiteral("@K"), Value::Type::Text, 0);
    oEmpresa->oButton()->setIcon(pictureIcon(QStringLiteral("EditBuscar")));
    oEmpresa->bAction = [this] { EmpresaBtnClick(); };
    oNombre = new QLineEdit(oPage1);
    oNombre->setReadOnly(true);
    showTextStart(oNombre);
    oOk = new QPushButton(QStringLiteral("Importar"), oPage1);
    oOk->setEnabled(false);
    oOk->setDefault(true);
    oCancel = new QPushButton(QStringLiteral("Cancelar"), oPage1);
    form1_ = new QFormLayout;
    form1_->addRow(oLabel2, oEmpresa);
    form1_->addRow(oLabel3, oNombre);
    auto* buttons1 = new QHBoxLayout;
    buttons1->addStretch(1);
    buttons1->addWidget(oOk);
    buttons1->addWidget(oCancel);
    auto* page1 = new QVBoxLayout(oPage1);
    page1->addWidget(oLabel1);
    page1->addLayout(form1_);
    page1->addStretch(1);
    page1->addLayout(buttons1);
    oPages1->addWidget(oPage1);

    oPage2 = new QWidget(oPages1);
    oTexto = new QLabel(oPage2);
    oTexto->setWordWrap(true);
    oTexto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    oCancel2 = new QPushButton(QStringLiteral("Cancelar"), oPage2);
    auto* buttons2 = new QHBoxLayout;
    buttons2->addStretch(1);
    buttons2->addWidget(oCancel2);
    auto* page2 = new QVBoxLayout(oPage2);
    page2->addWidget(oTexto, 1);
    page2->addLayout(buttons2);
    oPages1->addWidget(oPage2);

    oPage3 = new QWidget(oPages1);
    oBtnPrint = new QPushButton(QStringLiteral("&Imprimir"), oPage3);
    oBtnTerminar = new QPushButton(QStringLiteral("Terminar"), oPage3);
    oErrores = layOutResultPage(oPage3, nScale(), {oBtnPrint}, {oBtnTerminar});
    oPages1->addWidget(oPage3);

    connect(oEmpresa, &QLineEdit::textChanged, this, [this] { EmpresaChange(); });
    connect(oOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(oCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(oCancel2, &QPushButton::clicked, this, [this] { Cancel2Click(); });
    connect(oBtnTerminar, &QPushButton::clicked, this, [this] { done(2); });
    connect(oBtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
}

void TImportarBase::EmpresaBtnClick()
{
    const QString entry = oEmpresa->text().trimmed();
    // The entered file's folder is used first, then the last folder for this title, then the home
    // folder.
    QString folder = entry.isEmpty() ? lastFolder(title_) : QFileInfo(entry).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog dialog(this, QStringLiteral("Seleccionar empresa"), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(fileFilter_);
    // This keeps the case-insensitive bracket patterns out of the filter's label.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    lastFolder(title_) = QFileInfo(chosen).absolutePath();
    // The path is shown with the platform's separators.
    oEmpresa->setText(QDir::toNativeSeparators(chosen));
}

void TImportarBase::progress(const QString& text)
{
    oTexto->setText(text);
}

bool TImportarBase::keepGoing()
{
    QCoreApplication::processEvents();
    return lSeguir;
}

TEMPRESA* TImportarBase::startImport(const QString& path, const QString& number)
{
    // The new company takes the previewed name. If creating it fails, or no company is active
    // afterwards, the window closes with code 2.
    if (!EMPCREAR(oNombre->text())) {
        done(2);
        return nullptr;
    }
    TEMPRESA* company = OEMPRE();
    if (!company) {
        done(2);
        return nullptr;
    }
    // cPath is the source file's folder with a trailing separator, and cEmpresa is the company
    // number.
    cPath = QFileInfo(path).absolutePath() + QDir::separator();
    cEmpresa = number;
    oPages1->setCurrentWidget(oPage2);
    lSeguir = true;
    return company;
}

void TImportarBase::importEnded(TEMPRESA& company, const CompanyImport& import, CompanyImport::Outcome outcome)
{
    aError = import.aError;
    // Opened again, so that the company object takes the imported fiscal
    // year and settings: refreshing the settings row alone left it without
    // a year, refusing every entry until the user reopened it.
    openCompany(company, company.code(), true);
    lSeguir = false;
    oCancel2->setIcon({});
    oCancel2->setDefault(true);
    oCancel2->setText(outcome == CompanyImport::Outcome::ImportedWithErrors ? QStringLiteral("Ver errores")
                                                                             : QStringLiteral("Terminar"));
    // A cancelled run drops its errors, so the button then closes the window instead of listing
    // them.
    if (outcome == CompanyImport::Outcome::Cancelled)
        aError.clear();
}

void TImportarBase::Cancel2Click()
{
    // During a run, the click only clears the flag, which the import sees through keepGoing.
    if (lSeguir) {
        lSeguir = false;
        return;
    }
    if (aError.isEmpty()) {
        done(2);
        return;
    }
    showErrors();
}

void TImportarBase::showErrors()
{
    rows_.clear();
    for (const QString& e : std::as_const(aError))
        rows_ << GridRow{Value(e)};
    if (oErrores->aColumns().isEmpty())
        oErrores->AddCol(Value(1), QStringLiteral("@K"), QStringLiteral("Descripción"), 460);
    oErrores->SetArray(rows_);
    oErrores->Reload();
    oPages1->setCurrentWidget(oPage3);
    // A row longer than the list ends in "…" and shows whole in its tooltip.
    fitResultColumn(*oErrores);
    oErrores->setFocus();
}

void TImportarBase::BtnPrintClick()
{
    TEMPRESA* company = OEMPRE();
    TListado lst;
    // The listing is filled only when a company is active and New succeeds, but End is called
    // either way.
    if (company && lst.New(title_, nullptr, OPARAMETROS().Impresora).lOk) {
        lst.setHeading(company->LSTCABECERA());
        lst.AddColumn(QStringLiteral("#"), QStringLiteral("N"), Value(7), Value(0), QStringLiteral("@E 999,999"),
                      QStringLiteral("R"));
        lst.AddColumn(QStringLiteral("Descripción"), QStringLiteral("C"), Value(100), {}, {}, QStringLiteral("L"));
        const QStringList rows = aError;
        MSGPROGRESS([&](Progress& progress) {
            progress.setMaximum(rows.size());
            for (qsizetype i = 0; i < rows.size(); ++i) {
                lst.AddRow({Value(qint64(i + 1)), Value(rows[i])});
                // Progress is updated every 100 rows. Cancelling stops adding rows, and the
                // listing is still ended with the rows added so far.
                if ((i + 1) % 100 == 0) {
                    progress.setValue(i + 1);
                    progress.processEvents();
                    if (progress.cancelled())
                        break;
                }
            }
        });
    }
    lst.End();
    oErrores->setFocus();
}

void TImportarBase::reject()
{
    // Unlike TImpDatos, Escape is refused whenever lSeguir holds, whatever the page.
    if (!lSeguir)
        TForm::reject();
}

void TImportarBase::closeEvent(QCloseEvent* event)
{
    if (lSeguir) {
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}

}  // namespace lodrix
