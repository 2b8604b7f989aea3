/*
 * Runs a four-page modal window that copies chosen tables from another company into the active
 * one. Page 1 lists the possible sources, page 2 offers one checkable row per copy item, page 3
 * shows progress while a CompanyCopier runs with this window as its Progress, and page 4 lists the
 * error rows for viewing and printing. lSeguir and running_ are shared between the copy and the
 * ways out: while running_ is set, the page 3 button and Escape only clear lSeguir, which
 * cancelled() reports, and the close box is ignored. Cancelar on pages 1 and 2 ends with 2; every
 * other ending gives 1.
 */
#include "lifecycle/ui/timportarempresa.h"

#include "core/empresa.h"
#include "core/empresas.h"
#include "core/pictures.h"
#include "core/tparametros.h"
#include "core/ui/programwindows.h"
#include "grid/editbrwcol.h"
#include "grid/resultpage.h"
#include "grid/teditbrowse.h"
#include "lifecycle/companycopier.h"
#include "listing/ui/tlistado.h"
#include "platform/prompter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lodrix {

namespace {

const QString kCancelar = QStringLiteral("Cancelar");
const QString kTerminar = QStringLiteral("Terminar");
const QString kVerErrores = QStringLiteral("Ver errores");
const QString kTitle = QStringLiteral("Importar datos de otra empresa");

// A 24 × 16 white cell with the item's 16 × 16 picture.
QIcon itemPicture(const QString& name)
{
    // The cell is wider than the picture, so the 16 × 16 picture sits at the left with 8 white
    // pixels to its right, filling the 24 × 16 icon size the table list uses.
    QPixmap cell(24, 16);
    cell.fill(Qt::white);
    QPainter painter(&cell);
    painter.drawPixmap(0, 0, pictureIcon(name).pixmap(16, 16));
    painter.end();
    return QIcon(cell);
}

// The leading stretch pushes the buttons to the right edge, in the order given.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

}  // namespace

// Every page is built here on one stack and only the current one shows; FormInitialize runs last
// because it fills oEmpresas, which must exist by then.
TImportarEmpresa::TImportarEmpresa(QWidget* parent) : TForm(parent, FormStyle{FormBorder::Sizeable, false, false, false})
{
    setWindowTitle(kTitle);
    setWindowIcon(pictureIcon(QStringLiteral("Importar")));
    SetHelpTopic(QStringLiteral("importarempresa"));
    SetClientSize(420, 320);

    oPages1 = new QStackedWidget(client());
    auto* clientLayout = new QVBoxLayout(client());
    clientLayout->addWidget(oPages1);

    oPage1 = new QWidget(oPages1);
    oLabel1 = new QLabel(QStringLiteral("Seleccione la empresa que contiene los datos que desea importar"), oPage1);
    oLabel1->setWordWrap(true);
    oEmpresas = new QListWidget(oPage1);
    oBtnSeguir1 = new QPushButton(QStringLiteral("Continuar"), oPage1);
    oBtnSeguir1->setEnabled(false);
    oBtnSeguir1->setDefault(true);
    oBtnCancel = new QPushButton(kCancelar, oPage1);
    auto* page1 = new QVBoxLayout(oPage1);
    page1->addWidget(oLabel1);
    page1->addWidget(oEmpresas, 1);
    page1->addLayout(buttonRow({oBtnSeguir1, oBtnCancel}));
    oPages1->addWidget(oPage1);

    oPage2 = new QWidget(oPages1);
    oLabel2 = new QLabel(QStringLiteral("Seleccione las tablas que desea importar"), oPage2);
    oTablas = new QTreeWidget(oPage2);
    oTablas->setHeaderHidden(true);
    oTablas->setRootIsDecorated(false);
    oTablas->setSelectionBehavior(QAbstractItemView::SelectRows);
    oTablas->setIconSize(QSize(24, 16));
    // Index i names the picture for copy item i, and the same index later turns row i's check
    // state into request.items[i], so the rows must stay in the order of copyItemCaptions().
    static const char* const pictures[kCopyItemCount] = {"Config",       "Cuentas", "Subcuentas",   "Inmovilizado",
                                                         "Diario",       "Cartera", "Inmovilizado", "Inmuebles"};
    for (int i = 0; i < kCopyItemCount; ++i) {
        auto* item = new QTreeWidgetItem(oTablas, {copyItemCaptions()[i]});
        item->setIcon(0, itemPicture(QString::fromLatin1(pictures[i])));
        item->setCheckState(0, Qt::Checked);
        // The row height is 22 scaled by nScale() as a percentage: at 150 it is 22 * 150 / 100 =
        // 33 pixels.
        item->setSizeHint(0, QSize(0, 22 * nScale() / 100));
    }
    oBtnSeguir2 = new QPushButton(QStringLiteral("Continuar"), oPage2);
    oBtnSeguir2->setDefault(true);
    oBtnCancel2 = new QPushButton(kCancelar, oPage2);
    auto* page2 = new QVBoxLayout(oPage2);
    page2->addWidget(oLabel2);
    page2->addWidget(oTablas, 1);
    page2->addLayout(buttonRow({oBtnSeguir2, oBtnCancel2}));
    oPages1->addWidget(oPage2);

    oPage3 = new QWidget(oPages1);
    oImportando = new QLabel(oPage3);
    oImportando->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    oImportando->setWordWrap(true);
    oBtnCancel3 = new QPushButton(kCancelar, oPage3);
    auto* page3 = new QVBoxLayout(oPage3);
    page3->addWidget(oImportando, 1);
    page3->addLayout(buttonRow({oBtnCancel3}));
    oPages1->addWidget(oPage3);

    oPage4 = new QWidget(oPages1);
    oBtnPrint = new QPushButton(QStringLiteral("&Imprimir"), oPage4);
    oBtnTerminar = new QPushButton(kTerminar, oPage4);
    oBtnTerminar->setDefault(true);
    oErrores = layOutResultPage(oPage4, nScale(), {oBtnPrint}, {oBtnTerminar});
    oPages1->addWidget(oPage4);

    connect(oBtnSeguir1, &QPushButton::clicked, this, [this] { BtnSeguir1Click(); });
    // Leaving from page 1 or 2 means nothing was copied, which is why these give 2 and the later
    // endings give 1.
    connect(oBtnCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(oBtnSeguir2, &QPushButton::clicked, this, [this] { BtnSeguir2Click(); });
    connect(oBtnCancel2, &QPushButton::clicked, this, [this] { done(2); });
    connect(oBtnCancel3, &QPushButton::clicked, this, [this] { BtnCancel3Click(); });
    connect(oBtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    connect(oBtnTerminar, &QPushButton::clicked, this, [this] { done(1); });
    FormInitialize();
}

void TImportarEmpresa::FormInitialize()
{
    // The active company is the target; its code goes to copySourceEntries. With an empty list
    // Continuar stays disabled, so page 2 cannot be reached without a source.
    oEmpresa = OEMPRE();
    if (oEmpresa)
        oEmpresas->addItems(copySourceEntries(oEmpresa->code()));
    if (oEmpresas->count() > 0)
        oEmpresas->setCurrentRow(0);
    oBtnSeguir1->setEnabled(oEmpresas->count() > 0);
}

void TImportarEmpresa::BtnSeguir1Click()
{
    oPages1->setCurrentWidget(oPage2);
    oTablas->setFocus();
}

void TImportarEmpresa::BtnSeguir2Click()
{
    // Without a target company or a chosen source the click does nothing and the window stays on
    // page 2.
    if (!oEmpresa || !oEmpresas->currentItem())
        return;
    oPages1->setCurrentWidget(oPage3);
    CopyRequest request;
    for (int i = 0; i < kCopyItemCount; ++i)
        request.items[i] = oTablas->topLevelItem(i)->checkState(0) == Qt::Checked;
    // The source code is the row's first three characters: a row "007 Name" gives "007".
    const QString code = oEmpresas->currentItem()->text().left(3);
    std::unique_ptr<TEMPRESA> source = openCopySource(code);
    if (!source) {
        endWithoutCopy();
        return;
    }
    {
        // The copier takes this window as its Progress; the private base is reachable here inside
        // a member, so the copy's text lands in oImportando.
        TImportarEmpresa& self = *this;
        CompanyCopier copier(*oEmpresa, *source, self);
        // The version check comes before anything is written, so a mismatch ends with no data
        // imported.
        const QString problem = copier.versionProblem();
        if (!problem.isEmpty()) {
            source.reset();
            MsgStop(problem, kTitle);
            endWithoutCopy();
            return;
        }
        if (copier.conversionApplies(request))
            request.convert = MsgNoYes(QStringLiteral("Parace que la empresa que está importando corresponde al\r\nantiguo "
                                                      "P.G.C. de 1990, mientras que la empresa actual tiene\r\nel P.G.C. nuevo."
                                                      "\r\n\r\n¿Quiere que las subcuentas sean convertidas automáticamente al"
                                                      "\r\nnuevo P.G.C.?"),
                                       kTitle);
        // Both flags are raised only around run(), so Cancelar, Escape and the close box act as
        // "stop" just while the copy works.
        lSeguir = true;
        running_ = true;
        CopyOutcome outcome = copier.run(request);
        // A repeat of an earlier copy: nothing was written; asked now, the
        // copy runs whole or not at all.
        if (!outcome.question.isEmpty()) {
            // running_ is off while the question waits, so the window is not in the copying state
            // during it.
            running_ = false;
            if (!MsgNoYes(outcome.question, kTitle)) {
                lSeguir = false;
                source.reset();
                endWithoutCopy();
                return;
            }
            request.repeatConfirmed = true;
            running_ = true;
            outcome = copier.run(request);
        }
        running_ = false;
        lSeguir = false;
        // The errors are kept for page 4 and printing; the copier's progress text replaces what
        // the run had shown.
        aError = outcome.errors;
        oImportando->setText(outcome.progressText);
        if (!outcome.failure.isEmpty())
            MsgStop(outcome.failure, kTitle);
    }
    // Released, not closed: closing would write its closing line in the source.
    source.reset();
    finished_ = true;
    // From here the page 3 button is the only way on: "Terminar" without errors, "Ver errores"
    // with them, and BtnCancel3Click chooses by aError.
    oBtnCancel3->setIcon({});
    oBtnCancel3->setDefault(true);
    if (aError.isEmpty()) {
        oBtnCancel3->setText(kTerminar);
    } else {
        oImportando->setText(oImportando->text() + QStringLiteral("\r\nSe han producido errores."));
        oBtnCancel3->setText(kVerErrores);
    }
}

// The progress page says so, or the user would be left guessing behind a
// lone "Terminar".
void TImportarEmpresa::endWithoutCopy()
{
    oImportando->setText(QStringLiteral("No se ha importado ningún dato."));
    finished_ = true;
    oBtnCancel3->setText(kTerminar);
}

// One button with three roles: stop a running copy, open the error page, or end with 1.
void TImportarEmpresa::BtnCancel3Click()
{
    if (running_) {
        lSeguir = false;
        return;
    }
    if (!aError.isEmpty() && oPages1->currentWidget() == oPage3) {
        showErrors();
        return;
    }
    done(1);
}

void TImportarEmpresa::showErrors()
{
    // The rows are rebuilt from aError on every call, and the column is added only the first time,
    // so showing the errors again adds no second column.
    rows_.clear();
    for (const QString& e : std::as_const(aError))
        rows_ << GridRow{Value(e)};
    if (oErrores->aColumns().isEmpty())
        oErrores->AddCol(Value(1), QStringLiteral("@K"), QStringLiteral("Descripción"));
    oErrores->SetArray(rows_);
    oErrores->Reload();
    oPages1->setCurrentWidget(oPage4);
    // Once shown, the list has its width: the column takes it; a longer row
    // ends in "…" and shows whole in its tooltip.
    fitResultColumn(*oErrores);
    oErrores->setFocus();
}

void TImportarEmpresa::BtnPrintClick()
{
    TListado lst;
    // The errors are written only once the listing has opened and a company exists; End() runs
    // either way.
    if (lst.New(kTitle, nullptr, OPARAMETROS().Impresora).lOk && oEmpresa) {
        const ListingHeading heading = oEmpresa->LSTCABECERA();
        progressRunner().run(kTitle, {}, [&](Progress& progress) { writeCopyErrors(lst, heading, aError, progress); });
    }
    lst.End();
    oErrores->setFocus();
}

bool TImportarEmpresa::copyRunning() const
{
    return running_;
}

void TImportarEmpresa::reject()
{
    // Escape while copying is the cancel button.
    if (copyRunning()) {
        lSeguir = false;
        return;
    }
    TForm::reject();
}

void TImportarEmpresa::closeEvent(QCloseEvent* event)
{
    // The close box cannot end the window while the copy runs; it is ignored rather than turned
    // into a cancel.
    if (copyRunning()) {
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}

// The copy's progress messages replace the page 3 text; maximum and value are not shown.
void TImportarEmpresa::setText(const QString& text)
{
    oImportando->setText(text);
}

QString TImportarEmpresa::text() const
{
    return oImportando->text();
}

void TImportarEmpresa::processEvents()
{
    // Pumping events during the copy is what lets a Cancelar click reach BtnCancel3Click and clear
    // lSeguir.
    QCoreApplication::processEvents();
}

void IMPORTAREMPRESA()
{
    TEMPRESA* company = OEMPRE();
    // The window opens only with an active company and its "ImportarEmpresa" access granted.
    if (!company || !company->ACCEDER(QStringLiteral("ImportarEmpresa")))
        return;
    TImportarEmpresa window(OPRINCIPAL());
    window.exec();
}

}  // namespace lodrix
