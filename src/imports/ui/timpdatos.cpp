/*
 * A three-page dialog: page 1 takes the subaccount and journal files and the layout, page 2 shows
 * progress while DataImport runs, and page 3 lists the error rows. The window is the import's
 * ImportMonitor: the run fills the four labels through the title and status methods and calls
 * keepGoing, which pumps events and reports cancellation through lSeguir. The company's saved
 * settings seed the fields. BtnImportarClick copies those settings, lays the window's choices over
 * them, and runs the import for each set of answers through runAsking. While lSeguir holds on the
 * progress page, closing and Escape are refused.
 */
#include "imports/ui/timpdatos.h"

#include "core/empresa.h"
#include "core/empresas.h"
#include "core/pictures.h"
#include "core/ui/programwindows.h"
#include "core/ui/tcontrols.h"
#include "grid/editbrwcol.h"
#include "grid/teditbrowse.h"
#include "grid/resultpage.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lodrix {

namespace {

const QString kCancelar = QStringLiteral("Cancelar");
const QString kCerrar = QStringLiteral("Cerrar");
const QString kVerErrores = QStringLiteral("Ver errores");

}  // namespace

TImpDatos::TImpDatos(QWidget* parent) : TForm(parent, FormStyle{FormBorder::Sizeable})
{
    setWindowTitle(QStringLiteral("Importar datos externos"));
    setWindowIcon(pictureIcon(QStringLiteral("Importar")));
    SetHelpTopic(QStringLiteral("impdatos"));
    SetClientSize(480, 300);

    // Pages are shown by widget and stacked in the order they are added.
    oPages1 = new QStackedWidget(client());
    auto* clientLayout = new QVBoxLayout(client());
    clientLayout->addWidget(oPages1);

    // Files and layout.
    oPage1 = new QWidget(oPages1);
    oGroupBox1 = new QGroupBox(QStringLiteral("Ficheros"), oPage1);
    const auto fileEdit = [this](QWidget* box) {
        auto* edit = new TEditBtn(box, {}, Value::Type::Text, 0);
        edit->oButton()->setIcon(pictureIcon(QStringLiteral("EditBuscar")));
        // Both file edits share SubcuentasBtnClick, which is given the edit whose button was
        // pressed.
        edit->bAction = [this, edit] { SubcuentasBtnClick(edit); };
        return edit;
    };
    oSubcuentas = fileEdit(oGroupBox1);
    oDiario = fileEdit(oGroupBox1);
    auto* files = new QFormLayout(oGroupBox1);
    files->addRow(QStringLiteral("Subcuentas"), oSubcuentas);
    files->addRow(QStringLiteral("Diario"), oDiario);
    oGroupBox2 = new QGroupBox(QStringLiteral("Formato"), oPage1);
    oLodrix = new QRadioButton(QStringLiteral("Lodrix"), oGroupBox2);
    oQuembra = new QRadioButton(QStringLiteral("Quembra"), oGroupBox2);
    oFormatoDOS = new QCheckBox(QStringLiteral("Juego de caracteres MS-DOS"), oGroupBox2);
    auto* format = new QFormLayout(oGroupBox2);
    auto* radios = new QHBoxLayout;
    radios->addWidget(oLodrix);
    radios->addWidget(oQuembra);
    radios->addStretch(1);
    format->addRow(QStringLiteral("Formato de datos"), radios);
    format->addRow(oFormatoDOS);
    oBtnImportar = new QPushButton(QStringLiteral("Importar"), oPage1);
    oBtnImportar->setDefault(true);
    oBtnCancel1 = new QPushButton(kCancelar, oPage1);
    auto* buttons1 = new QHBoxLayout;
    buttons1->addStretch(1);
    buttons1->addWidget(oBtnImportar);
    buttons1->addWidget(oBtnCancel1);
    auto* page1 = new QVBoxLayout(oPage1);
    page1->addWidget(oGroupBox1);
    page1->addWidget(oGroupBox2);
    page1->addStretch(1);
    page1->addLayout(buttons1);
    oPages1->addWidget(oPage1);

    // Progress.
    oPage2 = new QWidget(oPages1);
    oImpLabel1 = new QLabel(QStringLiteral("Importando..."), oPage2);
    QFont bold = oImpLabel1->font();
    bold.setFamily(QStringLiteral("Microsoft Sans Serif"));
    bold.setPointSize(8);
    bold.setBold(true);
    oImpLabel1->setFont(bold);
    oImpLabel2 = new QLabel(oPage2);
    oImpLabel3 = new QLabel(oPage2);
    oImpLabel3->setFont(bold);
    oImpLabel4 = new QLabel(oPage2);
    oImpLabel4->setWordWrap(true);
    oImpLabel4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* l : {oImpLabel1, oImpLabel3})
        l->setWordWrap(true);
    oBtnCancel2 = new QPushButton(kCancelar, oPage2);
    auto* buttons2 = new QHBoxLayout;
    buttons2->addStretch(1);
    buttons2->addWidget(oBtnCancel2);
    auto* page2 = new QVBoxLayout(oPage2);
    page2->addWidget(oImpLabel1);
    page2->addWidget(oImpLabel2);
    page2->addSpacing(12);
    page2->addWidget(oImpLabel3);
    page2->addWidget(oImpLabel4, 1);
    page2->addLayout(buttons2);
    oPages1->addWidget(oPage2);

    // Error rows.
    oPage3 = new QWidget(oPages1);
    oBtnTerminar = new QPushButton(QStringLiteral("Terminar"), oPage3);
    oErrores = layOutResultPage(oPage3, nScale(), {}, {oBtnTerminar});
    oPages1->addWidget(oPage3);

    connect(oBtnImportar, &QPushButton::clicked, this, [this] { BtnImportarClick(); });
    // Code 2 ends the dialog as neither Accepted nor Rejected.
    connect(oBtnCancel1, &QPushButton::clicked, this, [this] { done(2); });
    connect(oBtnCancel2, &QPushButton::clicked, this, [this] { BtnCancel2Click(); });
    // On page 3 the run is over and page 2 is no longer current, so Terminar reaches the accept
    // branch of BtnCancel2Click.
    connect(oBtnTerminar, &QPushButton::clicked, this, [this] { BtnCancel2Click(); });
    FormInitialize();
}

void TImpDatos::FormInitialize()
{
    // With no active company, settings_ keeps its defaults and Importar does nothing.
    oEmpresa = OEMPRE();
    if (oEmpresa)
        settings_ = readImportSettings(*oEmpresa);
    oSubcuentas->setText(settings_.subaccountFile);
    oDiario->setText(settings_.journalFile);
    (settings_.format.layout == ImportLayout::Quembra ? oQuembra : oLodrix)->setChecked(true);
    oFormatoDOS->setChecked(settings_.dosOffered);
    oFormatoDOS->setVisible(settings_.dosOffered);
}

void TImpDatos::SubcuentasBtnClick(TEditBtn* edit)
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, {}, edit->text().trimmed(),
        QStringLiteral("Archivos de texto (*.txt);;Todos los archivos (*)"));
    if (!chosen.isEmpty()) {
        edit->setText(chosen);
        // The edit is remembered even when the same file is picked again, so it still counts as
        // chosen.
        picked_.insert(edit);
    }
}

void TImpDatos::BtnImportarClick()
{
    if (!oEmpresa)
        return;
    oPages1->setCurrentWidget(oPage2);
    // The repaint shows page 2 before the import keeps the event loop busy.
    repaint();
    // The window's choices hold for this run only.
    ImportSettings settings = settings_;
    settings.subaccountFile = oSubcuentas->text();
    settings.journalFile = oDiario->text();
    settings.format.layout = oQuembra->isChecked() ? ImportLayout::Quembra : ImportLayout::Own;
    settings.format.dos = oFormatoDOS->isChecked();
    // A file the user picked, or a name typed over the one the settings
    // hold, was chosen here.
    const auto chosen = [this](TEditBtn* edit, const QString& stored) {
        // The comparison ignores surrounding blanks, so " a.txt" typed over "a.txt" does not count
        // as chosen.
        return picked_.contains(edit) || edit->text().trimmed() != stored.trimmed();
    };
    settings.subaccountChosen = chosen(oSubcuentas, settings_.subaccountFile);
    settings.journalChosen = chosen(oDiario, settings_.journalFile);
    // lSeguir is set before the run, so keepGoing returns true until the user cancels.
    lSeguir = true;
    DataImport import(*oEmpresa, settings, *this);
    // A journal holding entries imported before asks first; the answer
    // runs the journal again, the subaccounts already done.
    runAsking([&](const Answers& answers) { return import.run(answers); });
    aError = import.aError;
    lSeguir = false;
    oBtnCancel2->setIcon({});
    oBtnCancel2->setText(aError.isEmpty() ? kCerrar : kVerErrores);
}

void TImpDatos::BtnCancel2Click()
{
    // During a run, the button only clears the flag; the import sees this on its next keepGoing
    // call.
    if (lSeguir) {
        lSeguir = false;
        return;
    }
    if (oPages1->currentWidget() == oPage2 && !aError.isEmpty()) {
        showErrors();
        return;
    }
    done(QDialog::Accepted);
}

void TImpDatos::showErrors()
{
    rows_.clear();
    for (const ImportErrorRow& e : std::as_const(aError))
        rows_ << GridRow{e.line > 0 ? Value(e.line) : Value(), Value(e.text)};  // 0: the file as a whole
    // Columns are added only once, so showing the errors again does not duplicate them.
    if (oErrores->aColumns().isEmpty()) {
        oErrores->AddCol(Value(1), QStringLiteral("@E 999,999"), QStringLiteral("NºLínea"), 45, taRIGHT);
        oErrores->AddCol(Value(2), QStringLiteral("@K"), QStringLiteral("Descripción"), 415);
    }
    oErrores->SetArray(rows_);
    oErrores->Reload();
    oPages1->setCurrentWidget(oPage3);
    // The line number shows its whole title; the description fills the
    // rest, a longer one ending in "…" and whole in its tooltip.
    oErrores->AutoFit(1);
    fitResultColumn(*oErrores);
    oErrores->setFocus();
}

bool TImpDatos::closeRefused() const
{
    // Closing is refused only while a run is active on the progress page.
    return lSeguir && oPages1->currentWidget() == oPage2;
}

void TImpDatos::reject()
{
    if (!closeRefused())
        TForm::reject();
}

void TImpDatos::closeEvent(QCloseEvent* event)
{
    if (closeRefused()) {
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}

void TImpDatos::subaccountTitle(const QString& text)
{
    oImpLabel1->setText(text);
}

void TImpDatos::subaccountStatus(const QString& text)
{
    oImpLabel2->setText(text);
}

void TImpDatos::journalTitle(const QString& text)
{
    oImpLabel3->setText(text);
}

void TImpDatos::journalStatus(const QString& text)
{
    oImpLabel4->setText(text);
}

void TImpDatos::appendJournalStatus(const QString& text)
{
    oImpLabel4->setText(oImpLabel4->text() + text);
}

bool TImpDatos::keepGoing()
{
    // processEvents lets a pending cancel click run, so the value returned reflects it.
    QCoreApplication::processEvents();
    return lSeguir;
}

void IMPORTARDATOS()
{
    TEMPRESA* company = OEMPRE();
    // Nothing opens without an active company that grants access to ImportarDatos.
    if (!company || !company->ACCEDER(QStringLiteral("ImportarDatos")))
        return;
    TImpDatos window(OPRINCIPAL());
    window.exec();
}

}  // namespace lodrix
