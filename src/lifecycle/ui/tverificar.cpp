/*
 * Runs the verification window for a company: a page explaining the run with the "Corregir"
 * option, a page that shows a Verifier's progress through WindowProgress, and a findings page
 * whose rows carry references that open the matching account, subaccount, entry or invoice form.
 * lSeguir and running_ tie the run to the ways out: while it runs, Cancelar and Escape only clear
 * lSeguir and done() does nothing. Shown modelessly by showVerification, the window disables the
 * main window until the findings page shows or it closes, and mainDisabled_ makes sure it
 * re-enables only what it disabled. verifyCompanyModal runs the same window with exec, leaving the
 * main window alone and taking the company as open.
 */
#include "lifecycle/ui/tverificar.h"

#include "accounts/ui/lookups.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/msgprogress.h"
#include "core/pictures.h"
#include "core/sqlerrorhook.h"
#include "core/tparametros.h"
#include "core/ui/displayscale.h"
#include "core/ui/programwindows.h"
#include "journal/ui/tdiario.h"
#include "journal/ui/tfichalibroiva.h"
#include "listing/ui/tlistado.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "platform/sqlitedatasource.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

namespace lodrix {

namespace {

// Every way the window closes gives this result.
constexpr int kResultCancel = 2;
// The item role that holds a finding's reference string, read back by the "Ver registro" button
// and by a double click.
constexpr int kReferenceRole = Qt::UserRole;
// Pixels kept between this window's frame and the main window's bottom-right corner when it is
// moved aside.
constexpr int kMoveInside = 8;

QPushButton* button(const QString& caption, const QString& picture, QWidget* page, int x, int y)
{
    auto* b = new QPushButton(pictureIcon(picture), caption, page);
    placeScaled(b, x, y, 100, 25);
    return b;
}

// Feeds the Verifier's text into the window's progress label, pumps events so a Cancelar click
// gets through, and reads lSeguir on every cancelled() call, so a click stops the run at its next
// check.
class WindowProgress : public VerifyProgress {
public:
    WindowProgress(TVerificar& window, std::function<void(const QString&)> show)
        : window_(window), show_(std::move(show))
    {
    }
    void append(const QString& text) override { show_(text); }
    void processEvents() override { QCoreApplication::processEvents(); }
    bool cancelled() override { return !window_.lSeguir; }

private:
    TVerificar& window_;
    std::function<void(const QString&)> show_;
};

}  // namespace

VerifyRecordForms standardVerifyRecordForms()
{
    VerifyRecordForms forms;
    // Each lambda passes its own copy of the code to the edit form.
    forms.account = [](QWidget* parent, TEMPRESA& company, const QString& code) {
        QString c = code;
        EDITCUENTA(parent, c, &company);
    };
    forms.subaccount = [](QWidget* parent, TEMPRESA& company, const QString& code) {
        QString c = code;
        EDITSUBCUENTA(parent, c, &company);
    };
    forms.entry = [](TEMPRESA& company, const QDate& fecha, const QString& asiento) {
        DIARIO(&company, fecha, asiento);
    };
    forms.invoice = [](QWidget* parent, TEMPRESA& company, const QString& tipo, const QDate& fecha,
                       const QString& numDoc) {
        // The invoice is found by type, date and document number; with several matches the lowest
        // rowid is opened, and with none the query gives the default 0 and no form opens.
        const qint64 rowId = company.database()
                                 ->QueryValue(QStringLiteral("SELECT rowid FROM LibroIva WHERE Tipo=? AND Fecha=? AND "
                                                             "NumDoc=? ORDER BY rowid LIMIT 1"),
                                              Value(0), {Value(tipo), Value(fecha), Value(numDoc)})
                                 .toInt();
        if (rowId == 0)
            return;
        // As the VAT books open it: "Aceptar" saves the invoice, audited.
        TFichaLibroIva form(company, parent, false);
        form.lSaveOnAccept = true;
        form.setCTipo(tipo);
        if (form.Load(rowId))
            form.exec();
    };
    return forms;
}

VerifyRecordForms& verifyRecordForms()
{
    // Built once on first use; the non-const reference lets callers replace any of the four forms
    // for every later window.
    static VerifyRecordForms forms = standardVerifyRecordForms();
    return forms;
}

TVerificar::TVerificar(QWidget* parent, TEMPRESA* empresa) : TForm(parent)
{
    // A null company means the active one.
    oEmpresa = empresa ? empresa : OEMPRE();
    setWindowTitle(QStringLiteral("Verificar"));
    setWindowIcon(pictureIcon(QStringLiteral("XA_BMP_OK")));
    SetHelpTopic(QStringLiteral("verificar"));
    SetClientSize(430, 335);

    oPages1 = new QStackedWidget(client());
    // Layout is absolute: placeScaled positions each widget in 430 × 335 design units.
    placeScaled(oPages1, 0, 0, 430, 335);
    oPage1 = new QWidget(oPages1);
    oPage2 = new QWidget(oPages1);
    oPage3 = new QWidget(oPages1);
    for (QWidget* page : {oPage1, oPage2, oPage3})
        oPages1->addWidget(page);

    oLabel1 = new QLabel(QStringLiteral("Este proceso comprueba el estado del Plan Contable, busca asientos descuadrados "
                                        "en el Diario, subcuentas inexistentes, discrepancias con el Libro de IVA y "
                                        "cualquier otra anomalía que pueda ser detectada.\n\nAl final del proceso se "
                                        "mostrarán los resultados."),
                         oPage1);
    oLabel1->setWordWrap(true);
    oLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeScaled(oLabel1, 10, 10, 410, 200);
    oBtnContinuar = button(QStringLiteral("Continuar"), QStringLiteral("Aceptar"), oPage1, 210, 300);
    oBtnContinuar->setDefault(true);
    oBtnCancel1 = button(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), oPage1, 320, 300);

    oLabel2 = new QLabel(oPage2);
    oLabel2->setWordWrap(true);
    oLabel2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeScaled(oLabel2, 10, 10, 410, 280);
    oBtnCancel2 = button(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), oPage2, 320, 300);

    oBtnClose = button(QStringLiteral("Cerrar"), QStringLiteral("xa_bmp_exit"), oPage3, 320, 300);
    oBtnPrint = button(QStringLiteral("&Imprimir"), QStringLiteral("printer"), oPage3, 210, 300);
    // The option belongs to page 1 even though it is created among page 3's widgets.
    oCorregir = new QCheckBox(QStringLiteral("Corregir errores automáticamente"), oPage1);
    placeScaled(oCorregir, 10, 260, 300, 20);
    oErrores = new QTreeWidget(oPage3);
    oErrores->setHeaderHidden(true);
    oErrores->setColumnCount(1);
    oErrores->setRootIsDecorated(false);
    oErrores->setItemsExpandable(false);
    oErrores->setSelectionBehavior(QAbstractItemView::SelectRows);
    oErrores->setAllColumnsShowFocus(true);
    placeScaled(oErrores, 10, 10, 410, 280);
    oBtnVer = button(QStringLiteral("Ver &registro"), QStringLiteral("buscar"), oPage3, 10, 300);
    oBtnVer->setEnabled(false);

    connect(oBtnContinuar, &QPushButton::clicked, this, &TVerificar::BtnContinuarClick);
    connect(oBtnCancel1, &QPushButton::clicked, this, [this] { done(kResultCancel); });
    connect(oBtnCancel2, &QPushButton::clicked, this, &TVerificar::BtnCancel2Click);
    connect(oBtnClose, &QPushButton::clicked, this, [this] { done(kResultCancel); });
    connect(oBtnPrint, &QPushButton::clicked, this, &TVerificar::BtnPrintClick);
    connect(oBtnVer, &QPushButton::clicked, this, &TVerificar::BtnVerClick);
    connect(oErrores, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { ErroresDblClick(item); });
    connect(oErrores, &QTreeWidget::itemSelectionChanged, this, &TVerificar::ErroresSelChanged);
    FormInitialize();
}

TVerificar::~TVerificar()
{
    // Re-enables the main window also when the window is deleted without passing through done().
    setMainEnabled(true);
}

void TVerificar::FormInitialize()
{
    // Without the "Verificar" access the run can only report, never correct.
    if (!oEmpresa || !oEmpresa->ACCEDER(QStringLiteral("Verificar"))) {
        oCorregir->setChecked(false);
        oCorregir->setEnabled(false);
    }
}

void TVerificar::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // A modeless window blocks the main window while it explains or runs; once findings are due or
    // showing, showing it again leaves the main window usable.
    if (!isModal() && after_ != After::ShowFindings && oPages1->currentWidget() != oPage3)
        setMainEnabled(false);
}

void TVerificar::setMainEnabled(bool enabled)
{
    QWidget* main = OPRINCIPAL();
    if (!main || main == this)
        return;
    // Disabling only a main window that is still enabled, and enabling only after this window
    // disabled it, makes repeated calls harmless and never enables a main window disabled by
    // someone else.
    if (!enabled && !mainDisabled_ && main->isEnabled()) {
        main->setEnabled(false);
        mainDisabled_ = true;
        // Disabling a window disables its child windows too: this one is
        // the one left to work with.
        if (parentWidget() == main)
            setEnabled(true);
    } else if (enabled && mainDisabled_) {
        main->setEnabled(true);
        mainDisabled_ = false;
    }
}

void TVerificar::addText(const QString& text)
{
    // Text is appended and CRLF becomes LF, so the label shows single line breaks.
    QString shown = oLabel2->text() + text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    oLabel2->setText(shown);
}

void TVerificar::runAfterRecovery()
{
    restoreChart_ = true;
    // Correction is ticked only when the access allows it.
    oCorregir->setChecked(oCorregir->isEnabled());
    // Deferred to the event loop, so the caller returns and the window is drawn before the run
    // starts.
    QTimer::singleShot(0, this, [this] { BtnContinuarClick(); });
}

void TVerificar::BtnContinuarClick()
{
    // Runs only from page 1, so a second click or a late timer never starts a second run.
    if (!oEmpresa || !oEmpresa->database() || oPages1->currentWidget() != oPage1)
        return;
    // The one thing the run cannot find for itself, asked before it starts.
    QString missingName;
    // A failure in the name check is swallowed; the run then starts with no name, as it does when
    // the dialog is cancelled or left empty.
    try {
        if (oCorregir->isChecked() && Verifier::settingsLackName(*oEmpresa->database()))
            missingName = QInputDialog::getText(this, windowTitle(),
                                                QStringLiteral("La empresa ") + oEmpresa->code()
                                                    + QStringLiteral(" no tiene nombre en su configuración.\n"
                                                                     "Escriba el nombre de la empresa:"))
                              .trimmed();
    } catch (const Error&) {
    }
    oPages1->setCurrentWidget(oPage2);
    oBtnCancel2->setFocus();
    // Paints page 2 now, before the run holds the thread.
    repaint();
    lSeguir = true;
    running_ = true;
    WindowProgress progress(*this, [this](const QString& text) { addText(text); });
    VerifyResult result;
    // Damage met during the run is named and offered here, once, when the
    // run has ended, not by the company in the middle of it.
    const bool damageOffered = oEmpresa->damageMet();
    oEmpresa->setDamageMet(true);
    try {
        Verifier verifier(*oEmpresa, progress, oCorregir->isChecked());
        verifier.setRestoreChart(restoreChart_);
        verifier.setMissingName(missingName);
        result = verifier.run();
    } catch (const Error& e) {
        result.failure = e;
        result.interrupted = true;
        result.findings << VerifyFinding{
            QStringLiteral("La verificación no ha podido terminar: ") + databaseErrorText(e), {}};
    }
    running_ = false;
    // Kept for printing after the run.
    aError = result.findings;
    // A name or first day given to the settings shows where the company does.
    if (companyOpen() && !isModal())
        SETEMPRESA();
    if (result.interrupted)
        addText(QStringLiteral("\r\nEl proceso ha sido interrumpido.\r\n"));
    if (result.failure)
        addText(QStringLiteral("\r\nError: ") + databaseErrorText(*result.failure) + QStringLiteral("\r\n"));
    if (!result.damage.isEmpty())
        addText(QStringLiteral("\r\nLa base de datos está dañada: ") + result.damage + QStringLiteral(".\r\n"));
    // A run that failed checked only part of the books: it never says they
    // are correct.
    if (aError.isEmpty()) {
        addText(QStringLiteral("\r\nTodo es correcto."));
        oBtnCancel2->setText(QStringLiteral("Cerrar"));
        oBtnCancel2->setIcon(pictureIcon(QStringLiteral("xa_bmp_exit")));
        after_ = After::Close;
    } else {
        addText(QStringLiteral("\r\nSe han detectado errores."));
        oBtnCancel2->setText(QStringLiteral("Ver errores"));
        oBtnCancel2->setIcon(pictureIcon(QStringLiteral("buscar")));
        after_ = After::ShowFindings;
        // Each finding becomes one row that carries its reference, empty when it points at no
        // record.
        for (const VerifyFinding& f : aError) {
            auto* item = new QTreeWidgetItem(oErrores, QStringList{f.text});
            item->setData(0, kReferenceRole, f.reference);
        }
    }
    lSeguir = false;
    oBtnCancel2->setDefault(true);
    oBtnCancel2->setFocus();
    if (result.failure)
        reportSqlError(*result.failure);
    // Recovery is offered only when the damage was not already offered before this run. The reason
    // is result.damage when given; otherwise it comes from the low byte of the failure code, so a
    // code of 0x10B is looked up as 0x0B.
    const bool damagedStatement = result.failure && isDamageCode(result.failure->code());
    if (!damageOffered && (!result.damage.isEmpty() || damagedStatement))
        offerRecovery(result.damage.isEmpty() ? damageReason(result.failure->code() & 0xFF) : result.damage);
    else if (companyOpen())
        oEmpresa->setDamageMet(damageOffered);
}

// The damage found is named and the recovery offered on an open company;
// accepted, this window closes first, as the company does.
void TVerificar::offerRecovery(const QString& reason)
{
    // Only a modeless window over an open company offers recovery.
    if (isModal() || !companyOpen())
        return;
    const QString code = oEmpresa->code();
    if (!MsgNoYes(companyDamagedText(code, reason)))
        return;
    done(kResultCancel);
    // The recovery is queued on the application object and takes the code by value, so it runs
    // after this window has closed and been deleted.
    QTimer::singleShot(0, QCoreApplication::instance(), [code] { recoverOpenCompany(code); });
}

// One button with three roles: stop the run, move to the findings, or close.
void TVerificar::BtnCancel2Click()
{
    if (running_) {
        lSeguir = false;
        return;
    }
    if (after_ == After::ShowFindings) {
        oPages1->setCurrentWidget(oPage3);
        oBtnClose->setDefault(true);
        // The main window is usable again on the findings page, so the books can be worked while
        // the list stays open.
        if (!isModal())
            setMainEnabled(true);
        if (oErrores->topLevelItemCount() > 0)
            oErrores->setCurrentItem(oErrores->topLevelItem(0));
        oErrores->setFocus();
        return;
    }
    done(kResultCancel);
}

void TVerificar::reject()
{
    // While the run goes on, closing stops it first.
    if (running_) {
        lSeguir = false;
        return;
    }
    done(kResultCancel);
}

void TVerificar::done(int result)
{
    // Refused while running, so no path closes the window in the middle of a run.
    if (running_)
        return;
    setMainEnabled(true);
    TForm::done(result);
}

void TVerificar::ErroresSelChanged()
{
    const QTreeWidgetItem* item = oErrores->currentItem();
    // "Ver registro" is enabled only for a row that carries a reference.
    oBtnVer->setEnabled(item && !item->data(0, kReferenceRole).toString().isEmpty());
}

void TVerificar::BtnVerClick()
{
    ErroresDblClick(oErrores->currentItem());
}

void TVerificar::ErroresDblClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString reference = item->data(0, kReferenceRole).toString();
    if (reference.isEmpty())
        return;
    // While lMove is set, the first record opened moves this window aside and clears the flag, so
    // later opens leave the position alone.
    if (lMove) {
        lMove = false;
        moveAside();
    }
    openReference(reference);
}

void TVerificar::moveAside()
{
    const QWidget* main = OPRINCIPAL();
    if (!main || main == this)
        return;
    const QRect outer = main->frameGeometry();
    const QRect own = frameGeometry();
    // Its bottom-right corner goes kMoveInside pixels inside the main window's: with the main's
    // right edge at 1279 and a width of 430, x = 1279 - 8 - 430 + 1 = 842, so this window's right
    // edge is 1271.
    move(outer.right() - kMoveInside - own.width() + 1, outer.bottom() - kMoveInside - own.height() + 1);
}

// A modal window counts its company as open; a modeless one needs that very object among the open
// companies, still opened and with a database, so a window outliving its company opens and prints
// nothing.
bool TVerificar::companyOpen() const
{
    if (!oEmpresa)
        return false;
    if (isModal())
        return true;
    for (const auto& open : openCompanies())
        if (open.get() == oEmpresa)
            return oEmpresa->opened() && oEmpresa->database();
    return false;
}

void TVerificar::openReference(const QString& reference)
{
    if (!companyOpen())
        return;
    VerifyRecordForms& forms = verifyRecordForms();
    // The first character picks the form and the rest is its key; the caller has already rejected
    // an empty reference.
    const QChar kind = reference.at(0);
    const QString key = reference.mid(1);
    if (kind == u'C' && forms.account) {
        forms.account(this, *oEmpresa, key);
    } else if (kind == u'S' && forms.subaccount) {
        forms.subaccount(this, *oEmpresa, key);
    } else if (kind == u'D' && forms.entry) {
        // For an entry the key is a yyyyMMdd date in eight characters followed by the entry
        // number.
        forms.entry(*oEmpresa, QDate::fromString(key.left(8), QStringLiteral("yyyyMMdd")), key.mid(8));
    } else if (kind == u'I' && forms.invoice && key.size() >= 9) {
        forms.invoice(this, *oEmpresa, key.left(1).trimmed(), QDate::fromString(key.mid(1, 8), QStringLiteral("yyyyMMdd")),
                      key.mid(9));
    }
}

void TVerificar::BtnPrintClick()
{
    if (!companyOpen())
        return;
    TListado lst;
    if (lst.New(QStringLiteral("Verificar"), nullptr, OPARAMETROS().Impresora).lOk) {
        lst.setHeading(oEmpresa->LSTCABECERA());
        // The listing works on its own copy of the findings.
        const QList<VerifyFinding> findings = aError;
        MSGPROGRESS([&](Progress& progress) { writeVerifyListing(lst, findings, progress); });
        lst.AddRow();
    }
    lst.End();
    oErrores->setFocus();
}

TVerificar* showVerification(TEMPRESA* company)
{
    if (!company)
        company = OEMPRE();
    // Without a company that has a database no window is made, and the caller gets null.
    if (!company || !company->database())
        return nullptr;
    auto* window = new TVerificar(OPRINCIPAL(), company);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->parentWidget()) {
        // No main window owns it: the windows still open go when the
        // application does.
        static QList<QPointer<TVerificar>> unowned;
        // The comma expression registers the cleanup once, on the first window without an owner.
        [[maybe_unused]] static const bool released = (qAddPostRoutine([] { qDeleteAll(unowned); }), true);
        // Guarded pointers of windows already closed and deleted turn null and are dropped, so the
        // list holds only live windows.
        unowned.removeAll(nullptr);
        unowned << window;
    }
    window->show();
    return window;
}

void verifyAfterRecovery(TEMPRESA& company)
{
    if (TVerificar* window = showVerification(&company))
        window->runAfterRecovery();
}

void verifyCompanyModal(QWidget* parent, TEMPRESA& company)
{
    // As a modal window it leaves the main window alone and needs no open-company check.
    TVerificar window(parent, &company);
    window.exec();
}

}  // namespace lodrix
