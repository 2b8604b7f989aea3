/*
 * Runs the create-company wizard over five pages of a stacked widget: the fields, the creation
 * log, the source company for importing, the import log, and an end page. BtnCrearClick builds the
 * company from the typed fields. The Seguir buttons then pick the path: straight to the end for a
 * rebuild or a company without a year, or through the import and the optional adaptation to the
 * 2008 chart. setCaller presets the name and year; a given year locks the field, proposes the next
 * free code and takes the active company as the source. lReCrear with rebuildCode_ records a
 * confirmed overwrite of an existing file. cancellable_ keeps Esc from leaving once creation has
 * started.
 */
#include "lifecycle/ui/tcrearempresa.h"

#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/exclusivelock.h"
#include "core/pictures.h"
#include "core/tsqlitedatasource.h"
#include "core/ui/crearficheroswindow.h"
#include "core/ui/displayscale.h"
#include "core/ui/programwindows.h"
#include "core/ui/tcontrols.h"
#include "lifecycle/companycopy.h"
#include "lifecycle/modelcompanies.h"
#include "lifecycle/newcompany.h"
#include "lifecycle/pgcadaptation.h"
#include "lifecycle/steplog.h"
#include "lifecycle/ui/tverificar.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

namespace lodrix {

namespace {

// finish() ends with kResultCreated, the only result that makes crearEmpresa return true.
constexpr int kResultCreated = 1;
constexpr int kResultCancelled = 2;
constexpr int kWidth = 420;
constexpr int kHeight = 290;
constexpr int kButtonTop = 255;
// For exactly this year the adapt box is preset ticked, and for any year at or above it the source
// page offers the adaptation.
constexpr int kFirstYearOf2008Plan = 2008;
// The source list items store the plan marker under this role and the company code under the next
// one.
constexpr int kPlanRole = Qt::UserRole;
constexpr int kCodeRole = Qt::UserRole + 1;

const QString kAdaptCaption = QStringLiteral("&Adaptar las cuentas al nuevo P.G.C.");
const QString kNoChartQuestion = QStringLiteral(
    "No se va a importar ningún plan contable: la nueva empresa quedará sin cuentas ni subcuentas "
    "y no se podrán registrar asientos hasta crearlas o importarlas.\r\n\r\n¿Desea continuar?");
const QString kNoChartDone = QStringLiteral(
    "La nueva empresa ha sido creada sin cuentas ni subcuentas. Antes de registrar asientos, "
    "créelas o impórtelas desde otra empresa.");

// The state is read live rather than from an event; a held Shift is what unlocks overwriting an
// existing company in CodigoExit.
bool shiftKeyHeld()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

QLabel* label(const QString& text, QWidget* page, int x, int y, int width, int height = 20)
{
    auto* l = new QLabel(text, page);
    placeScaled(l, x, y, width, height);
    return l;
}

QPushButton* button(const QString& caption, const QString& picture, QWidget* page, int x)
{
    auto* b = new QPushButton(pictureIcon(picture), caption, page);
    placeScaled(b, x, kButtonTop, 100, 25);
    return b;
}

}  // namespace

TCrearEmpresa::TCrearEmpresa(QWidget* parent)
    : TForm(parent, FormStyle{FormBorder::Dialog, false, false, false, false}), shiftHeld(shiftKeyHeld)
{
    setWindowTitle(QStringLiteral("Crear empresa"));
    setWindowIcon(pictureIcon(QStringLiteral("Crear")));
    SetHelpTopic(QStringLiteral("crear"));
    SetClientSize(kWidth, kHeight);
    oPages1 = new QStackedWidget(client());
    placeScaled(oPages1, 0, 0, kWidth, kHeight);
    for (QWidget** page : {&oPage1, &oPage2, &oPage3, &oPage4, &oPage5}) {
        *page = new QWidget(oPages1);
        oPages1->addWidget(*page);
    }
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();
    buildPage5();
    showPage(oPage1);
}

void TCrearEmpresa::buildPage1()
{
    label(QStringLiteral("Esta opción crea una nueva empresa para ser usada en Lodrix"), oPage1, 10, 10, 400);
    label(QStringLiteral("Código"), oPage1, 10, 45, 80);
    label(QStringLiteral("Nombre"), oPage1, 10, 75, 80);
    oLabelEjercicio = label(QStringLiteral("Ejercicio"), oPage1, 10, 105, 80);
    label(QStringLiteral("Tipo"), oPage1, 10, 135, 80);
    // Both masked edits hold text; code() and year() trim that text before using it.
    oCodigo = new TMaskEdit(oPage1, QStringLiteral("@K 999"), Value::Type::Text, 3);
    placeScaled(oCodigo, 90, 43, 50, 22);
    oNombre = new QLineEdit(oPage1);
    placeScaled(oNombre, 90, 73, 320, 22);
    oEjercicio = new TMaskEdit(oPage1, QStringLiteral("@K 9999"), Value::Type::Text, 4);
    placeScaled(oEjercicio, 90, 103, 60, 22);
    auto* type = new QWidget(oPage1);
    placeScaled(type, 90, 131, 320, 24);
    oPymes = new QRadioButton(QStringLiteral("&PYMEs"), type);
    oGeneral = new QRadioButton(QStringLiteral("&General"), type);
    placeScaled(oPymes, 0, 2, 100, 20);
    placeScaled(oGeneral, 110, 2, 100, 20);
    oPymes->setChecked(true);
    auto* group = new QButtonGroup(type);
    group->addButton(oPymes, 1);
    group->addButton(oGeneral, 2);
    oAdaptarPGC = new QCheckBox(kAdaptCaption, oPage1);
    placeScaled(oAdaptarPGC, 90, 165, 320, 20);
    oAdaptarPGC->hide();
    oBtnCrear = button(QStringLiteral("Crear"), QStringLiteral("Aceptar"), oPage1, 200);
    // CodigoChange enables the button only when canCreateCompany accepts the current fields.
    oBtnCrear->setEnabled(false);
    oBtnCrear->setDefault(true);
    oBtnCancel = button(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), oPage1, 310);

    // Any edit to the code, the name or the year re-checks the Create button.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(oCodigo), oNombre, static_cast<QLineEdit*>(oEjercicio)})
        connect(edit, &QLineEdit::textChanged, this, &TCrearEmpresa::CodigoChange);
    // Leaving the code field runs CodigoExit through eventFilter.
    oCodigo->installEventFilter(this);
    connect(oBtnCrear, &QPushButton::clicked, this, &TCrearEmpresa::BtnCrearClick);
    connect(oBtnCancel, &QPushButton::clicked, this, [this] { done(kResultCancelled); });
}

void TCrearEmpresa::buildPage2()
{
    oCreando = new QPlainTextEdit(oPage2);
    oCreando->setReadOnly(true);
    oCreando->setFont(QFont(QStringLiteral("Courier New"), 9));
    placeScaled(oCreando, 10, 10, 400, 235);
    oBtnSeguir1 = button(QStringLiteral("Continuar"), QStringLiteral("Siguiente"), oPage2, 310);
    oBtnSeguir1->setEnabled(false);
    oBtnSeguir1->setDefault(true);
    connect(oBtnSeguir1, &QPushButton::clicked, this, &TCrearEmpresa::BtnSeguir1Click);
}

void TCrearEmpresa::buildPage3()
{
    oImportar = new QCheckBox(QStringLiteral("Importar la configuración y el plan contable desde la empresa:"), oPage3);
    placeScaled(oImportar, 10, 10, 400, 20);
    oImportar->setChecked(true);
    oEmpresas = new QListWidget(oPage3);
    placeScaled(oEmpresas, 10, 35, 400, 180);
    oNuevoPGC = new QCheckBox(kAdaptCaption, oPage3);
    placeScaled(oNuevoPGC, 10, 222, 400, 20);
    oNuevoPGC->hide();
    oBtnSeguir2 = button(QStringLiteral("Continuar"), QStringLiteral("Siguiente"), oPage3, 310);
    oBtnSeguir2->setDefault(true);
    connect(oImportar, &QCheckBox::toggled, this, &TCrearEmpresa::ImportarChange);
    connect(oEmpresas, &QListWidget::itemSelectionChanged, this, &TCrearEmpresa::EmpresasChange);
    connect(oBtnSeguir2, &QPushButton::clicked, this, &TCrearEmpresa::BtnSeguir2Click);
}

void TCrearEmpresa::buildPage4()
{
    oImportando = label(QString(), oPage4, 10, 10, 400, 235);
    oImportando->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    oImportando->setWordWrap(true);
    oVerificar = button(QStringLiteral("Verificar"), QStringLiteral("Verificar"), oPage4, 200);
    oVerificar->hide();
    oBtnSeguir3 = button(QStringLiteral("Continuar"), QStringLiteral("Siguiente"), oPage4, 310);
    oBtnSeguir3->setEnabled(false);
    oBtnSeguir3->setDefault(true);
    connect(oVerificar, &QPushButton::clicked, this, &TCrearEmpresa::VerificarClick);
    connect(oBtnSeguir3, &QPushButton::clicked, this, &TCrearEmpresa::BtnSeguir3Click);
}

void TCrearEmpresa::buildPage5()
{
    // Room for the longer text of a company made without accounts.
    oLabel6 = label(QStringLiteral("La nueva empresa ha sido creada y está lista para ser usada."), oPage5, 10, 10, 400, 60);
    oLabel6->setWordWrap(true);
    oLabel6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    oBtnTerminar = button(QStringLiteral("Terminar"), QStringLiteral("Aceptar"), oPage5, 310);
    oBtnTerminar->setDefault(true);
    connect(oBtnTerminar, &QPushButton::clicked, this, &TCrearEmpresa::finish);
}

void TCrearEmpresa::setCaller(const QString& name, int year)
{
    if (!name.isEmpty())
        oNombre->setText(name);
    if (year > 0) {
        // The year is zero-padded to four digits for the mask; for example, 812 becomes 0812.
        oEjercicio->SetValue(Value(QString::number(year).rightJustified(4, u'0')));
        // BtnSeguir1Click and BtnSeguir3Click test whether the year is disabled, and skip the
        // source choice and the end page when it is.
        oEjercicio->setEnabled(false);
        oAdaptarPGC->show();
        oAdaptarPGC->setChecked(year == kFirstYearOf2008Plan);
        if (TEMPRESA* active = OEMPRE()) {
            // The active company becomes the copy source, which later skips the source page, and
            // the code that follows it is proposed.
            cDesdeEmpresa = active->code();
            oCodigo->SetValue(Value(nextFreeCompanyCode(active->code())));
        }
    } else if (!name.isEmpty()) {
        oLabelEjercicio->hide();
        oEjercicio->hide();
    }
    // This call covers the case where nothing above changed an edit, so the Create button still
    // matches the fields.
    CodigoChange();
}

QString TCrearEmpresa::code() const
{
    return oCodigo->GetValue().toText().trimmed();
}

bool TCrearEmpresa::yearShown() const
{
    return !oEjercicio->isHidden();
}

int TCrearEmpresa::year() const
{
    return oEjercicio->GetValue().toText().trimmed().toInt();
}

bool TCrearEmpresa::smallCompany() const
{
    return oPymes->isChecked();
}

NewCompanyFields TCrearEmpresa::fields() const
{
    // A confirmed rebuild holds only for the code it was confirmed for.
    const bool rebuild = lReCrear && code() == rebuildCode_;
    return NewCompanyFields{code(), oNombre->text(), yearShown(), year(), rebuild};
}

void TCrearEmpresa::CodigoChange()
{
    oBtnCrear->setEnabled(canCreateCompany(fields()));
}

bool TCrearEmpresa::CodigoExit()
{
    CodigoChange();
    const QString typed = code();
    // An empty code raises no message here.
    if (typed.isEmpty())
        return true;
    // The comparison ignores case, so a typed "a01" matches an open "A01".
    for (const auto& company : openCompanies())
        if (company->code().compare(typed, Qt::CaseInsensitive) == 0) {
            MsgAlert(QStringLiteral("La empresa ") + typed + QStringLiteral(" ya está abierta !"));
            return false;
        }
    // No message is needed when there is no file, or when the same code was already confirmed for
    // rebuilding.
    if (!companyFileExists(typed) || (lReCrear && typed == rebuildCode_))
        return true;
    MsgAlert(QStringLiteral("La empresa ") + typed + QStringLiteral(" ya existe !"));
    // Overwriting is offered only with Shift held and a Yes to the warning; in any other case the
    // focus returns to the code.
    if (!shiftHeld()
        || !MsgNoYes(QStringLiteral("Esta operación puede destruir el contenido de los\r\n"
                                    "ficheros de datos, por lo que es muy aconsejable\r\n"
                                    "realizar una COPIA DE SEGURIDAD antes de continuar.\r\n\r\n"
                                    "¿Desea continuar?")))
        return false;
    // The rebuild keeps the name and year read from the stored company; if they cannot be read,
    // the user stays in the field.
    const auto stored = companyForRebuild(typed);
    if (!stored)
        return false;
    lReCrear = true;
    rebuildCode_ = typed;
    oNombre->setText(stored->name);
    oEjercicio->SetValue(Value(QString::number(stored->year).rightJustified(4, u'0')));
    CodigoChange();
    oBtnCrear->setFocus();
    return true;
}

bool TCrearEmpresa::eventFilter(QObject* watched, QEvent* event)
{
    // inCodeExit_ stops re-entry while CodigoExit's message boxes move the focus. The page and
    // visibility checks skip focus lost by changing pages or closing.
    if (watched == oCodigo && event->type() == QEvent::FocusOut && !inCodeExit_ && oPages1->currentWidget() == oPage1
        && !isHidden()) {
        // A message window taking the focus is not the user leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            inCodeExit_ = true;
            const bool leave = CodigoExit();
            inCodeExit_ = false;
            if (!leave)
                QTimer::singleShot(0, oCodigo, [this] { oCodigo->setFocus(); });
        }
    }
    return TForm::eventFilter(watched, event);
}

void TCrearEmpresa::showPage(QWidget* page)
{
    oPages1->setCurrentWidget(page);
    // The page is painted at once, because the work that follows runs without returning to the
    // event loop.
    oPages1->repaint();
}

void TCrearEmpresa::BtnCrearClick()
{
    if (!canCreateCompany(fields()))
        return;
    showPage(oPage2);
    // From here on Esc is ignored, unless the creation fails.
    cancellable_ = false;
    TextBoxProgress progress(oCreando);
    const NewCompanyFields typed = fields();
    // The plan marker comes from the year and the PYMEs or General choice.
    built_ = buildNewCompany(typed, planMarkerFor(typed.year, smallCompany()), progress);
    if (!built_) {
        // Nothing was made: the only way on is out.
        cancellable_ = true;
        oBtnSeguir1->setText(QStringLiteral("Terminar"));
        oBtnSeguir1->setIcon(QIcon());
        // Every earlier connection is removed, so the button now only closes the window.
        disconnect(oBtnSeguir1, &QPushButton::clicked, this, nullptr);
        connect(oBtnSeguir1, &QPushButton::clicked, this, [this] { done(kResultCancelled); });
    }
    oBtnSeguir1->setEnabled(true);
    oBtnSeguir1->setFocus();
}

void TCrearEmpresa::BtnSeguir1Click()
{
    // A rebuild skips the import and goes to the end page; a company without a year finishes right
    // away.
    if (fields().rebuild) {
        showPage(oPage5);
        oBtnTerminar->setFocus();
    } else if (!yearShown()) {
        finish();
    } else {
        showPage(oPage3);
        // With the year locked, setCaller already set the source, so this page is passed straight
        // through.
        if (!oEjercicio->isEnabled()) {
            BtnSeguir2Click();
            return;
        }
        // Shown before the list fills, so that a choice made at once updates it.
        if (year() >= kFirstYearOf2008Plan) {
            oNuevoPGC->show();
            oNuevoPGC->setChecked(true);
        }
        fillSourceList();
    }
}

void TCrearEmpresa::fillSourceList()
{
    // Each failure to prepare the model companies is shown, and the list is filled anyway.
    for (const Outcome& failure : ensureModelCompanies())
        showOutcome(failure);
    oEmpresas->clear();
    const QList<SourceCompany> sources = sourceCompanies(code(), smallCompany());
    for (const SourceCompany& source : sources) {
        auto* item = new QListWidgetItem(source.entry, oEmpresas);
        item->setData(kPlanRole, source.planMarker);
        item->setData(kCodeRole, source.code);
    }
    // The model of the chosen type stands chosen, so Enter copies a sound
    // chart; a company made without a chart is only made by unticking the
    // import.
    oEmpresas->setCurrentRow(proposedSource(sources, smallCompany()));
    oEmpresas->setFocus();
    SeguirChange();
}

void TCrearEmpresa::SeguirChange()
{
    // Continue needs a selected source only while the import box is ticked.
    oBtnSeguir2->setEnabled(!oImportar->isChecked() || selectedSource());
}

// The item the user chose; the list's current item alone (set when the
// list takes the focus) is no choice.
QListWidgetItem* TCrearEmpresa::selectedSource() const
{
    const QList<QListWidgetItem*> selected = oEmpresas->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TCrearEmpresa::ImportarChange()
{
    oEmpresas->setEnabled(oImportar->isChecked());
    SeguirChange();
}

void TCrearEmpresa::EmpresasChange()
{
    SeguirChange();
    const QListWidgetItem* source = selectedSource();
    if (oNuevoPGC->isHidden() || !source)
        return;
    // A source with an empty plan marker forces the adaptation on and locks the box; any other
    // marker leaves the box unticked and disabled.
    const bool plan1990 = source->data(kPlanRole).toString().trimmed().isEmpty();
    oNuevoPGC->setChecked(plan1990);
    oNuevoPGC->setEnabled(plan1990);
}

void TCrearEmpresa::BtnSeguir2Click()
{
    const QListWidgetItem* source = selectedSource();
    const bool chosen = oImportar->isChecked() && source;
    // A company without accounts cannot take an entry: made so only when
    // the user says so.
    if (!chosen && cDesdeEmpresa.isEmpty() && !MsgNoYes(kNoChartQuestion, windowTitle()))
        return;
    showPage(oPage4);
    if (!chosen && cDesdeEmpresa.isEmpty()) {
        // Lets page 4 show before the end page replaces it.
        QCoreApplication::processEvents();
        oLabel6->setText(kNoChartDone);
        showPage(oPage5);
        oBtnTerminar->setFocus();
        return;
    }
    // This runs only when setCaller gave no source; chosen is then true, so source is not null.
    if (cDesdeEmpresa.isEmpty())
        cDesdeEmpresa = source->data(kCodeRole).toString();
    copyFromSource();
    oBtnSeguir3->setEnabled(true);
    if (oVerificar->isHidden())
        oBtnSeguir3->setFocus();
}

void TCrearEmpresa::copyFromSource()
{
    StepLog log([this](const QString& text) {
        oImportando->setText(text);
        oImportando->repaint();
        QCoreApplication::processEvents();
    });
    // Held as an open company holds it, so that a rebuild elsewhere cannot
    // replace the file under the copy.
    const LockFile lock(companyLockFile(companyFile(code())), LockMode::Shared);
    if (lock.heldElsewhere()) {
        log.append(companyInUseText(code()));
        return;
    }
    TSQLITEDATASOURCE db;
    if (!db.CONNECT(companyFile(code()))) {
        log.append(QStringLiteral("No se puede abrir la empresa ") + code() + QStringLiteral("."));
        return;
    }
    // copyFromCompany reports through attached whether the source company could be opened.
    const CompanyCopyResult copied = copyFromCompany(db, CompanyCopy{code(), cDesdeEmpresa, {}}, log);
    if (!copied.attached) {
        log.append(QStringLiteral("No se puede abrir la empresa ") + cDesdeEmpresa + QStringLiteral("."));
        return;
    }
    // Each box counts only while it is shown: oAdaptarPGC when a year was given, and oNuevoPGC on
    // the source page.
    const bool adapt = (!oAdaptarPGC->isHidden() && oAdaptarPGC->isChecked())
                       || (!oNuevoPGC->isHidden() && oNuevoPGC->isChecked());
    if (adapt) {
        adaptTo2008Plan(db, smallCompany(), log);
        // The Verify button appears only after an adaptation.
        oVerificar->show();
        oVerificar->setFocus();
    }
}

void TCrearEmpresa::VerificarClick()
{
    // The button stays off after one use, so the check runs at most once.
    oVerificar->setEnabled(false);
    oBtnSeguir3->setFocus();
    if (!oEmpresa)
        return;
    // The company is opened only for the check and closed again after it.
    if (openCompany(*oEmpresa, code())) {
        verifyCompanyModal(this, *oEmpresa);
        oEmpresa->CLOSE();
    }
}

void TCrearEmpresa::BtnSeguir3Click()
{
    // With the year enabled, the wizard ends on page 5; with it locked, it ends without that page.
    if (oEjercicio->isEnabled()) {
        showPage(oPage5);
        oBtnTerminar->setFocus();
    } else {
        finish();
    }
}

void TCrearEmpresa::finish()
{
    // The caller's company object receives the new code before the window closes.
    if (oEmpresa)
        oEmpresa->setCode(code());
    done(kResultCreated);
}

void TCrearEmpresa::reject()
{
    // Esc does nothing while creation is under way or on the end page; the end page is left only
    // through Terminar.
    if (cancellable_ && oPages1->currentWidget() != oPage5)
        done(kResultCancelled);
}

bool crearEmpresa(TEMPRESA& company, const QString& name, int year)
{
    // The wizard runs modally over the main window, and the result is true only when finish()
    // ended it.
    TCrearEmpresa wizard(OPRINCIPAL());
    wizard.oEmpresa = &company;
    wizard.setCaller(name, year);
    return wizard.exec() == kResultCreated;
}

}  // namespace lodrix
