/*
 * Runs the backup as a four-page wizard on a stacked widget, and registers it as the dialog that
 * the backup code opens. Page 1 lists the candidate companies with check boxes, page 2 takes the
 * archive and the mail option, page 3 shows the progress while HacerCopia runs, and page 4 shows
 * the result. Continuar and Cancelar serve the buttons of every page and branch on page(). The
 * progress object reads lCancelar between blocks. copying_ and the current page keep Esc and the
 * close box from ending the window mid-copy. An automatic run opens on page 3 and starts the copy
 * from the first showEvent.
 */
#include "lifecycle/ui/tcopias.h"

#include "core/ui/displayscale.h"
#include "core/backupreminder.h"
#include "core/pictures.h"
#include "core/ui/programwindows.h"
#include "core/ui/tcontrols.h"
#include "core/tparametros.h"
#include "lifecycle/backuprun.h"
#include "platform/clock.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

namespace lodrix {

namespace {

// Both Terminar and cancelling end the window with this code; CopiasDialog::run does not read the
// result.
constexpr int kResultCancel = 2;

QString askArchive(QWidget* parent, const QString& current)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Copias de seguridad"), current,
                                        QStringLiteral("Archivos comprimidos (*.zip);;Todos los archivos (*.*)"));
}

// The copy's progress on the window's bar; the window keeps answering
// between blocks, so "Cancelar" can be pressed.
class WindowProgress : public BackupProgress {
public:
    explicit WindowProgress(TCopias& window) : window_(window) {}
    // processEvents lets clicks on Cancelar reach the window during the copy; that click sets
    // lCancelar, which cancelled() then reports.
    void progress(int percent) override
    {
        window_.oProgressBar1->setValue(percent);
        QCoreApplication::processEvents();
    }
    bool cancelled() override { return window_.lCancelar; }

private:
    TCopias& window_;
};

QPushButton* button(const QString& caption, const QString& picture, QWidget* page, int x, int y, int width = 100)
{
    auto* b = new QPushButton(pictureIcon(picture), caption, page);
    placeScaled(b, x, y, width, 25);
    return b;
}

QLabel* label(const QString& text, QWidget* page)
{
    auto* l = new QLabel(text, page);
    placeScaled(l, 10, 10, 400, 20);
    return l;
}

class CopiasDialog : public BackupDialog {
public:
    // The window runs modally over the main window, and this returns only once it is done.
    void run(bool automatic) override
    {
        TCopias window(OPRINCIPAL(), automatic);
        window.exec();
    }
};

}  // namespace

// chooseArchive starts as the file dialog; being a public std::function, it can be replaced.
TCopias::TCopias(QWidget* parent, bool automatic) : TForm(parent), lAutomatica(automatic), chooseArchive(askArchive)
{
    setWindowTitle(QStringLiteral("Copias de seguridad"));
    setWindowIcon(pictureIcon(QStringLiteral("Copias")));
    SetHelpTopic(QStringLiteral("copias"));
    SetClientSize(430, 300);
    buildPages();
    FormInitialize();
}

void TCopias::buildPages()
{
    oPages1 = new QStackedWidget(client());
    placeScaled(oPages1, 0, 0, 430, 300);
    // Index i holds page i + 1, because page() and showPage() count from 1.
    QWidget* pages[4];
    for (QWidget*& p : pages) {
        p = new QWidget(oPages1);
        oPages1->addWidget(p);
    }

    oLabel1 = label(QStringLiteral("Seleccione la(s) empresa(s) para la Copia de Seguridad:"), pages[0]);
    oEmpresas = new QTreeWidget(pages[0]);
    oEmpresas->setHeaderHidden(true);
    oEmpresas->setRootIsDecorated(false);
    oEmpresas->setSelectionBehavior(QAbstractItemView::SelectRows);
    placeScaled(oEmpresas, 10, 35, 410, 220);
    oButton1 = button(QStringLiteral("Selecionar todas"), QStringLiteral("Aceptar"), pages[0], 10, 265, 130);
    oBtnBmp1 = button(QStringLiteral("Continuar"), QStringLiteral("Siguiente"), pages[0], 210, 265);
    oBtnBmp2 = button(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), pages[0], 320, 265);

    oLabel2 = label(QStringLiteral("Seleccione el destino de la Copia de Seguridad:"), pages[1]);
    oDestino = new TEditBtn(pages[1], QString());
    oDestino->oButton()->setIcon(pictureIcon(QStringLiteral("EditBuscar")));
    oDestino->bAction = [this] { DestinoBtnClick(); };
    placeScaled(oDestino, 10, 35, 410, 22);
    oEMail = new QCheckBox(QStringLiteral("Enviar la Copia de Seguridad por eMail"), pages[1]);
    placeScaled(oEMail, 10, 70, 410, 20);
    oBtnBmp3 = button(QStringLiteral("Continuar"), QStringLiteral("Siguiente"), pages[1], 210, 265);
    oBtnBmp4 = button(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), pages[1], 320, 265);

    oLabel3 = label(QStringLiteral("Se está realizando la Copia de Seguridad. Por favor, espere..."), pages[2]);
    oProgressBar1 = new QProgressBar(pages[2]);
    oProgressBar1->setRange(0, 100);
    oProgressBar1->setValue(0);
    placeScaled(oProgressBar1, 10, 40, 410, 22);
    oBtnBmp5 = button(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), pages[2], 320, 265);

    oLabel4 = new QLabel(QStringLiteral("La Copia de Seguridad ha sido realizada con éxito."), pages[3]);
    oLabel4->setWordWrap(true);
    oLabel4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeScaled(oLabel4, 10, 10, 410, 240);
    oBtnBmp6 = button(QStringLiteral("Terminar"), QStringLiteral("Aceptar"), pages[3], 320, 265);

    connect(oButton1, &QPushButton::clicked, this, &TCopias::Button1Click);
    // The Continuar and Terminar buttons all go to Continuar, and the three Cancelar buttons go to
    // Cancelar; each handler decides by the current page.
    for (QPushButton* b : {oBtnBmp1, oBtnBmp3, oBtnBmp6})
        connect(b, &QPushButton::clicked, this, &TCopias::Continuar);
    for (QPushButton* b : {oBtnBmp2, oBtnBmp4, oBtnBmp5})
        connect(b, &QPushButton::clicked, this, &TCopias::Cancelar);
}

void TCopias::FormInitialize()
{
    // Tree rows follow aFiles in order, so in Continuar row i maps to aFiles[i].
    aFiles = backupCandidates();
    for (const BackupCandidate& candidate : std::as_const(aFiles)) {
        auto* item = new QTreeWidgetItem(oEmpresas, {candidate.text});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    // In an automatic run every candidate is taken, and the archive name comes from the
    // parameters' destination and date option. With no candidates, the run falls back to the
    // manual page 1.
    if (lAutomatica && !aFiles.isEmpty()) {
        for (const BackupCandidate& candidate : std::as_const(aFiles))
            aEmpresas << candidate.file;
        const TParametros& parameters = OPARAMETROS();
        oDestino->setText(automaticArchive(parameters.DestinoCopia, parameters.FecharCopia, currentDate()));
        showPage(3);
        return;
    }
    oDestino->setText(lastBackupFolder());
    showPage(1);
}

int TCopias::page() const
{
    return oPages1->currentIndex() + 1;
}

void TCopias::showPage(int number)
{
    oPages1->setCurrentIndex(number - 1);
    // Page 3 has no default button, so Enter triggers nothing while the copy runs.
    QPushButton* defaults[] = {oBtnBmp1, oBtnBmp3, nullptr, oBtnBmp6};
    if (QPushButton* b = defaults[number - 1]) {
        b->setDefault(true);
        b->setFocus();
    }
}

void TCopias::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // started_ makes the copy start only once, and only when the window opens on page 3, as in the
    // automatic run.
    if (started_ || page() != 3)
        return;
    started_ = true;
    // A zero timer defers the copy so the window is painted before the copy holds the flow.
    QTimer::singleShot(0, this, &TCopias::HacerCopia);
}

void TCopias::Button1Click()
{
    for (int i = 0; i < oEmpresas->topLevelItemCount(); ++i)
        oEmpresas->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void TCopias::Continuar()
{
    switch (page()) {
    case 1: {
        aEmpresas.clear();
        // The selection is rebuilt from the checked rows each time, so going back and forth cannot
        // leave stale entries.
        for (int i = 0; i < oEmpresas->topLevelItemCount(); ++i)
            if (oEmpresas->topLevelItem(i)->checkState(0) == Qt::Checked)
                aEmpresas << aFiles[i].file;
        if (aEmpresas.isEmpty()) {
            MsgAlert(QStringLiteral("Debe seleccionar al menos una empresa para la Copia de Seguridad."));
            return;
        }
        oDestino->setText(proposedArchive(oDestino->text(), aEmpresas));
        showPage(2);
        return;
    }
    case 2:
        if (oDestino->text().trimmed().isEmpty()) {
            MsgAlert(QStringLiteral("Debe indicar el destino de la Copia de Seguridad."));
            return;
        }
        showPage(3);
        // The window is already shown, so showEvent will not start the copy; repaint draws page 3
        // before HacerCopia runs synchronously here.
        repaint();
        HacerCopia();
        return;
    case 4: done(kResultCancel); return;
    default: return;
    }
}

void TCopias::DestinoBtnClick()
{
    const QString chosen = chooseArchive(this, oDestino->text());
    if (!chosen.isEmpty())
        oDestino->setText(chosen);
}

void TCopias::Cancelar()
{
    // This is set before the page check, so a running copy sees it at its next cancelled() call.
    lCancelar = true;
    oLabel4->setText(QStringLiteral("La Copia de Seguridad ha sido cancelada."));
    // The copy stops after its block and then shows the result page.
    if (page() == 3)
        return;
    showPage(4);
    done(kResultCancel);
}

void TCopias::HacerCopia()
{
    copying_ = true;
    oProgressBar1->setValue(0);
    WindowProgress progress(*this);
    const QString archive = oDestino->text().trimmed();
    BackupCheck check(aEmpresas);
    // Each outcome that asks the user something is shown, and the answer is fed back into
    // check.next until an outcome no longer asks; check.chosen() then gives the list handed to the
    // copy.
    for (Outcome checked = check.next(); checked.asks();)
        checked = check.next(showOutcome(checked));
    // The qualified name reaches the free function, not this member of the same name.
    const BackupResult result = lodrix::HacerCopia({check.chosen(), archive, lAutomatica}, progress);
    oLabel4->setText(backupResultText(result));
    // copying_ is cleared before showPage(4), so reject and closeEvent allow closing on the result
    // page.
    copying_ = false;
    showPage(4);
    // The mail is sent only after a copy that ended Done, and only when the box is ticked.
    if (result.outcome == BackupOutcome::Done && oEMail->isChecked())
        showOutcome(mailBackup(archive));
}

// Neither Esc nor the close box ends the window while it copies.
void TCopias::reject()
{
    // Page 3 blocks closing on its own as well, which covers the time before the deferred copy
    // starts.
    if (page() != 3 && !copying_)
        TForm::reject();
}

void TCopias::closeEvent(QCloseEvent* event)
{
    if (page() == 3 || copying_) {
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}

void installBackupDialog()
{
    // The function-local static keeps the pointer handed to setBackupDialog valid for the rest of
    // the program.
    static CopiasDialog dialog;
    setBackupDialog(&dialog);
}

}  // namespace lodrix
