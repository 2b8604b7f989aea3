/*
 * Edits one bill of the portfolio, to be collected or to be paid, in a modal form. The form opens
 * in one of three ways: Nuevo fills a new bill from a value list, Load reads a stored one together
 * with its version, and LoadMem takes a bill already in memory. On accept, AcceptChecks runs the
 * field checks and, for a new bill, asks through TGeneraAsiento whether to post it to the journal.
 * SaveMem gathers the fields and hidden members back into a Bill, and Save writes only the edited
 * columns, checking the version read and auditing when the calling window asks for it.
 * editBillInForm runs the same form for the journal and hands back the bill and the posting choice
 * instead of saving.
 */
#include "journal/ui/tfichacartera.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/ui/lookups.h"
#include "books/books.h"
#include "core/empresa.h"
#include "core/transactionguard.h"
#include "core/pictures.h"
#include "core/ui/displayscale.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "journal/cartera.h"
#include "journal/carteraposting.h"
#include "journal/entrymodel.h"
#include "journal/ui/subaccountfield.h"
#include "journal/ui/tcartera.h"
#include "platform/dates.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace lodrix {

namespace {

// Parallel to kTipoEfectoLetters: combo index i shows the name of letter i, so the two lists must
// keep the same order and length.
const QStringList kTipoEfectoNames = {QStringLiteral("Recibo"), QStringLiteral("Giro"),  QStringLiteral("Pagaré"),
                                      QStringLiteral("Talón"),  QStringLiteral("Letra"), QStringLiteral("Otro")};
// fill maps a stored letter to its combo index, for example "G" to index 1, "Giro"; SaveMem maps
// the index back to the letter.
const QString kTipoEfectoLetters = QStringLiteral("RGPTLO");
const QString kDuplicate = QStringLiteral("Ya existe un efecto con la misma fecha, factura y número");
const QString kQuitarPagado =
    QStringLiteral("¿Desea quitar la marca de 'pagado' y volver\r\na dejar este efecto pendiente de pago?");

// The raw text, untrimmed; each caller trims where padding matters.
QString textOf(const TMaskEdit* edit)
{
    return edit->GetValue().toText();
}

// The small dialog that asks where a new bill is posted.
class TGeneraAsiento : public TForm {
public:
    // With `locked` (the bill already names an entry) both fields are disabled, so the dialog only
    // confirms posting to that entry.
    TGeneraAsiento(QWidget* parent, const QDate& fecha, const QString& asiento, bool locked) : TForm(parent)
    {
        setWindowTitle(QStringLiteral("Generar asiento"));
        SetClientSize(300, 90);
        const int scale = nScale();
        placeScaled(new QLabel(QStringLiteral("Asiento"), client()), 10, 12, 60, 21, scale);
        oFecha = new TDateEdit(client());
        oFecha->SetDate(fecha);
        placeScaled(oFecha, 70, 12, 90, 21, scale);
        oAsiento = new TMaskEdit(client(), QStringLiteral("@K"), Value::Type::Text, 6);
        oAsiento->SetValue(Value(asiento));
        placeScaled(oAsiento, 170, 12, 70, 21, scale);
        oFecha->setEnabled(!locked);
        oAsiento->setEnabled(!locked);
        auto* generar = new TBtnBmp(QStringLiteral("Generar asiento"), pictureIcon(QStringLiteral("XA_BMP_OK")), client());
        generar->setDefault(true);
        placeScaled(generar, 20, 52, 130, 25, scale);
        auto* no = new TBtnBmp(QStringLiteral("No generar"), pictureIcon(QStringLiteral("XA_BMP_CANCEL")), client());
        placeScaled(no, 160, 52, 120, 25, scale);
        // GetAsiento reads exec's result: accept means post, reject means save the bill without
        // posting.
        QObject::connect(generar, &QPushButton::clicked, this, &QDialog::accept);
        QObject::connect(no, &QPushButton::clicked, this, &QDialog::reject);
    }
    // Public so GetAsiento can read the date and number after exec returns.
    TDateEdit* oFecha;
    TMaskEdit* oAsiento;
};

}  // namespace

TFichaCartera::TFichaCartera(const RecordContext& context, QWidget* parent) : TStdForm(context, parent)
{
    setWindowTitle(QStringLiteral("Cartera"));
    SetHelpTopic(QStringLiteral("Cartera de efectos"));
    SetClientSize(470, 330);
    const int scale = nScale();
    auto* box = new QGroupBox(client());
    box->setGeometry(client()->rect());
    const auto label = [&](const QString& text, int y) { placeScaled(new QLabel(text, box), 10, y, 100, 21, scale); };
    const auto place = [&](QWidget* w, int x, int y, int width) {
        placeScaled(w, x, y, width, 21, scale);
        return w;
    };
    // A read-only name box beside a code field, filled by that field's exit check and skipped by
    // the focus chain.
    const auto title = [&](int y) {
        auto* t = new QLineEdit(box);
        t->setReadOnly(true);
        showTextStart(t);
        t->setFocusPolicy(Qt::NoFocus);
        place(t, 250, y, 205);
        return t;
    };
    oCobrar = new QRadioButton(QStringLiteral("Cobrar"), box);
    oPagar = new QRadioButton(QStringLiteral("Pagar"), box);
    place(oCobrar, 110, 10, 80);
    place(oPagar, 200, 10, 80);
    label(QStringLiteral("Fecha"), 36);
    oFecha = new TDateEdit(box);
    place(oFecha, 110, 36, 90);
    label(QStringLiteral("Nº documento"), 62);
    oNumDoc = new TMaskEdit(box, QStringLiteral("@K"), Value::Type::Text, 25);
    place(oNumDoc, 110, 62, 200);
    label(QStringLiteral("Nº efecto"), 88);
    oNEfecto = new TMaskEdit(box, QStringLiteral("@K"), Value::Type::Text, 10);
    place(oNEfecto, 110, 88, 100);
    label(QStringLiteral("Tipo de efecto"), 114);
    oTipoEfecto = new QComboBox(box);
    oTipoEfecto->addItems(kTipoEfectoNames);
    place(oTipoEfecto, 110, 114, 100);
    label(QStringLiteral("Fecha Vto."), 140);
    oVto = new TDateEdit(box);
    place(oVto, 110, 140, 90);
    label(QStringLiteral("Sujeto"), 166);
    oSujeto = new TEditBtn(box, QStringLiteral("@K ##########"), Value::Type::Text, 10);
    place(oSujeto, 110, 166, 135);
    oNombreSujeto = title(166);
    label(QStringLiteral("Banco"), 192);
    oBanco = new TEditBtn(box, QStringLiteral("@K ##########"), Value::Type::Text, 10);
    place(oBanco, 110, 192, 135);
    oNombreBanco = title(192);
    label(QStringLiteral("Concepto"), 218);
    oConcepto = new TEditBtn(box, QStringLiteral("@K"), Value::Type::Text, 50);
    place(oConcepto, 110, 218, 345);
    label(QStringLiteral("Importe"), 244);
    oImporte = new TMaskEdit(box, QStringLiteral("@KE ###,###.##"), Value::Type::Number);
    place(oImporte, 110, 244, 105);
    label(QStringLiteral("Estado"), 270);
    oEstado = new TEditBtn(box, QStringLiteral("@K 99"), Value::Type::Text, 2);
    place(oEstado, 110, 270, 70);
    oNombreEstado = title(270);
    // Shown only for a paid bill; the event filter turns a double-click on it into QuitarPagado.
    oPagado = new QLabel(QStringLiteral("Pagado"), box);
    oPagado->setStyleSheet(QStringLiteral("color: red; border: 2px solid red; font-weight: bold;"));
    oPagado->setAlignment(Qt::AlignCenter);
    placeScaled(oPagado, 330, 70, 110, 40, scale);
    oPagado->hide();
    oPagado->installEventFilter(this);

    TEMPRESA* company = oEmpresa();
    // Each button opens the company's lookup for its field, with callbacks that rerun that field's
    // check or refresh the OK button afterwards.
    oSujeto->bAction = [this, company] { BUSCASUBCUENTA(*oSujeto, company, {{}, [this] { return SujetoExit(); }}); };
    oBanco->bAction = [this, company] { BUSCASUBCUENTA(*oBanco, company, {{}, [this] { return BancoExit(); }}); };
    oConcepto->bAction = [this, company] { BUSCACONCEPTO(*oConcepto, company, {[this] { updateOk(); }, {}}); };
    oEstado->bAction = [this, company] { BUSCAESTADO(*oEstado, company, {{}, [this] { return EstadoExit(); }}); };

    // Moving among the key fields checks nothing until the key is left.
    const auto keyField = [this](const QWidget* next) {
        return next == oCancel() || next == oCobrar || next == oPagar || next == oFecha || next == oNumDoc
               || next == oNEfecto;
    };
    for (QWidget* key : QList<QWidget*>{oCobrar, oPagar, oFecha, oNumDoc, oNEfecto})
        installExitCheck(key, [this] { return KeyExit(); }, keyField);
    // Outside the key group, only moving to Cancel skips a field's check.
    const auto cancelOnly = [this](const QWidget* next) { return next == oCancel(); };
    installExitCheck(oSujeto, [this] { return SujetoExit(); }, cancelOnly);
    installExitCheck(oBanco, [this] { return BancoExit(); }, cancelOnly);
    installExitCheck(oConcepto, [this] { return ConceptoExit(); }, cancelOnly);
    installExitCheck(oEstado, [this] { return EstadoExit(); }, cancelOnly);
    // Only Cobrar is connected: the two radios are exclusive, so choosing Pagar also toggles
    // Cobrar off, which gives "P".
    QObject::connect(oCobrar, &QRadioButton::toggled, this, [this](bool on) { setCTipo(on ? QStringLiteral("C") : QStringLiteral("P")); });
    // The date and button fields are connected through their TMaskEdit base, so every change to a
    // required field re-evaluates OK.
    for (TMaskEdit* edit : {static_cast<TMaskEdit*>(oFecha), oNumDoc, oNEfecto, static_cast<TMaskEdit*>(oSujeto),
                            static_cast<TMaskEdit*>(oConcepto), oImporte})
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { updateOk(); });
}

void TFichaCartera::setCTipo(const QString& tipo)
{
    cTipo_ = tipo;
    setWindowTitle(QStringLiteral("Cartera a ") + (tipo == QLatin1String("C") ? QStringLiteral("cobrar")
                                                                              : QStringLiteral("pagar")));
    // Without the blocker, setting the check here would fire toggled and call setCTipo again.
    const QSignalBlocker blockC(oCobrar);
    oCobrar->setChecked(tipo == QLatin1String("C"));
    oPagar->setChecked(tipo != QLatin1String("C"));
}

// The list is read by position: 0 entry date, 1 entry number, 2 line, 3 kind, 4 document number, 5
// subject, 6 concept, 7 amount, the order editBillInForm builds. Nil values become empty text.
void TFichaCartera::Nuevo(const ValueList& v)
{
    const QDate linkDate = v.value(0).toDate();
    const auto text = [&v](int i) { return v.value(i).isNil() ? QString() : v.value(i).toText(); };
    books::Bill bill;
    if (linkDate.isValid()) {
        bill.fAsiento = linkDate;
        bill.asiento = text(1);
        bill.apunte = text(2);
        // Any kind other than "C" becomes "P".
        bill.tipo = text(3) == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("P");
    } else {
        // Without a linked entry, the kind comes from the calling list, "C" when there is none,
        // and cannot be changed.
        const TCartera* list = TCartera::fromCaller(oCaller());
        bill.tipo = list ? list->cTipo : QStringLiteral("C");
        oCobrar->setEnabled(false);
        oPagar->setEnabled(false);
    }
    bill.fecha = linkDate.isValid() ? linkDate : QDate::currentDate();
    bill.numDoc = text(4);
    // Ten blanks, so updateOk's trimmed check keeps OK disabled until an effect number is typed.
    bill.nEfecto = QString(10, u' ');
    bill.tipoEfecto = QStringLiteral("R");
    bill.sujeto = text(5);
    bill.concepto = text(6);
    bill.importe = Amount::fromValue(v.value(7));
    fill(bill);
    applyRights();
}

// Reads the bill and its version under one read transaction, so the version the save checks
// matches what is shown; when a transaction is already open, that one is used instead.
void TFichaCartera::Load()
{
    SqliteDataSource& db = *oEmpresa()->database();
    books::Bill bill;
    books::ReadVersion read;
    {
        // What is shown and what the save checks are one state of the file.
        std::optional<ReadTransaction> snapshot;
        if (!db.inTransaction())
            snapshot.emplace(db);
        bill = loadBill(db, oTable()->RowId());
        read = books::billVersion(db, bill.rowId);
    }
    LoadMem(bill);
    // After LoadMem, which resets read_, or the version would be lost.
    read_ = std::move(read);
}

// Leaves no version read, so Save skips the as-read check for a bill that came from memory.
void TFichaCartera::LoadMem(const books::Bill& bill)
{
    read_.reset();
    fill(bill);
    lockKey();
    applyRights();
}

// Entry link, remittance and bills-account values are kept in members only, so SaveMem returns
// them unchanged.
void TFichaCartera::fill(const books::Bill& bill)
{
    nRowId = bill.rowId;
    dFAsiento = bill.fAsiento;
    cNAsiento = bill.asiento.trimmed();
    cApunte = bill.apunte.trimmed();
    nRemesa_ = bill.nRemesa;
    pRemesa_ = bill.pRemesa;
    ctaEfectos_ = bill.ctaEfectos;
    setCTipo(bill.tipo);
    oFecha->SetDate(bill.fecha);
    oNumDoc->SetValue(Value(bill.numDoc));
    oNEfecto->SetValue(Value(bill.nEfecto));
    // An unknown or empty letter gives indexOf -1, which max turns into 0, "Recibo".
    oTipoEfecto->setCurrentIndex(std::max(0, int(kTipoEfectoLetters.indexOf(bill.tipoEfecto.left(1)))));
    oVto->SetDate(bill.vto);
    oSujeto->SetValue(Value(bill.sujeto));
    oBanco->SetValue(Value(bill.banco));
    oConcepto->SetValue(Value(bill.concepto));
    oImporte->SetValue(bill.importe.toValue());
    oEstado->SetValue(Value(bill.estado));
    lPagado_ = bill.pagado == QLatin1String("S");
    oPagado->setVisible(lPagado_);
    // These fill the name boxes and pad the state code; their results are not needed here.
    SujetoExit();
    BancoExit();
    EstadoExit();
    updateOk();
}

// A stored bill's key cannot change, which is why KeyExit checks only new bills.
void TFichaCartera::lockKey()
{
    for (QWidget* w : QList<QWidget*>{oCobrar, oPagar, oFecha, oNumDoc, oNEfecto, oTipoEfecto})
        w->setEnabled(false);
}

// Without access to "Cartera" the whole form becomes read-only.
void TFichaCartera::applyRights()
{
    if (oEmpresa() && !oEmpresa()->ACCEDER(QStringLiteral("Cartera")))
        Readonly();
    updateOk();
}

// Sujeto, Banco and Estado are trimmed; the key texts and the concept keep their padding.
books::Bill TFichaCartera::SaveMem() const
{
    books::Bill bill;
    bill.rowId = nRowId;
    bill.fAsiento = dFAsiento;
    bill.asiento = cNAsiento;
    bill.apunte = cApunte;
    bill.tipo = cTipo_;
    bill.fecha = oFecha->GetDate();
    bill.numDoc = textOf(oNumDoc);
    bill.nEfecto = textOf(oNEfecto);
    bill.tipoEfecto = QString(kTipoEfectoLetters.at(oTipoEfecto->currentIndex()));
    bill.vto = oVto->GetDate();
    bill.sujeto = textOf(oSujeto).trimmed();
    bill.banco = textOf(oBanco).trimmed();
    bill.concepto = textOf(oConcepto);
    bill.importe = Amount::fromValue(oImporte->GetValue());
    bill.estado = textOf(oEstado).trimmed();
    bill.pagado = lPagado_ ? QStringLiteral("S") : QString();
    bill.nRemesa = nRemesa_;
    bill.pRemesa = pRemesa_;
    bill.ctaEfectos = ctaEfectos_;
    return bill;
}

// Changes are audited only when the calling window keeps a change log; otherwise NoAudit receives
// them.
bool TFichaCartera::Save()
{
    TEMPRESA& company = *oEmpresa();
    books::Bill bill = SaveMem();
    books::NoAudit none;
    books::CompanyAudit kept(company);
    const bool audited = oCaller() && oCaller()->lRegistrarCambios;
    books::Books books(*company.database(), audited ? static_cast<books::AuditSink&>(kept) : none);
    // Only a stored bill read through Load has a version to compare; a new bill or one from
    // LoadMem skips the check.
    if (bill.rowId != 0 && read_)
        books.requireBillAsRead(bill, *read_);
    company.SAVELOG(QStringLiteral("Save cartera ") + cTipo_ + QLatin1Char(' ') + dateToText(oFecha->GetDate())
                    + QLatin1Char(' ') + textOf(oNumDoc));
    // Runs only when GetAsiento accepted posting, with the date and number taken from its dialog.
    if (lGenAsiento)
        SaveDiario(company, bill, dFAsiento, cNAsiento);
    // Remittance data and the paid mark stay as stored; the form does not edit them.
    static const QStringList kEdited = {
        QStringLiteral("FAsiento"), QStringLiteral("Asiento"),    QStringLiteral("Apunte"), QStringLiteral("Tipo"),
        QStringLiteral("Fecha"),    QStringLiteral("NumDoc"),     QStringLiteral("NEfecto"),
        QStringLiteral("TipoEfecto"), QStringLiteral("Vto"),      QStringLiteral("Sujeto"), QStringLiteral("Banco"),
        QStringLiteral("Concepto"), QStringLiteral("Importe"),    QStringLiteral("Estado")};
    // The list's audit: keyed by kind, date and bill number, and only when its window keeps one.
    const QString auditKey = bill.tipo + QLatin1Char(',') + Value(bill.fecha).toDisplayText() + QLatin1Char(',')
                             + bill.nEfecto;
    // Writes only the kEdited columns, so remittance fields and the paid mark keep their stored
    // values.
    books.writeBillColumns(bill, kEdited, auditKey);
    // Keeps the bill's row id after the write as the form's own record.
    setOwnRowId(bill.rowId);
    return true;
}

// A new bill is a duplicate when another row, not nRowId, has the same kind, date, document number
// and effect number.
bool TFichaCartera::KeyExit()
{
    if (!isNewBill())
        return true;
    if (!billExists(*oEmpresa()->database(), cTipo_, oFecha->GetDate(), textOf(oNumDoc), textOf(oNEfecto), nRowId))
        return true;
    MsgStop(kDuplicate);
    return false;
}

bool TFichaCartera::SujetoExit()
{
    const bool valid = checkSubaccountField(*oEmpresa(), *oSujeto, *oNombreSujeto);
    updateOk();
    return valid;
}

// The check still runs on an empty bank so its name box is updated; only a non-empty unknown bank
// is refused.
bool TFichaCartera::BancoExit()
{
    // The bank may be left empty.
    return checkSubaccountField(*oEmpresa(), *oBanco, *oNombreBanco) || textOf(oBanco).trimmed().isEmpty();
}

// When EntryModel's concept check replaces the typed text, the new text is shown with the cursor
// after its last non-blank character, and the exit is refused so the user sees it before going on.
bool TFichaCartera::ConceptoExit()
{
    QString text = textOf(oConcepto);
    bool replaced = false;
    EntryModel(*oEmpresa()).ValidConcepto(text, replaced);
    if (!replaced)
        return true;
    oConcepto->SetValue(Value(text));
    oConcepto->setCursorPosition(int(text.trimmed().size()));
    updateOk();
    return false;
}

// A code is zero-filled to two digits before lookup: "5" is queried as "05" and, when found, the
// field shows "05". An empty code is accepted and clears the name.
bool TFichaCartera::EstadoExit()
{
    const QString code = textOf(oEstado).trimmed();
    if (code.isEmpty()) {
        oNombreEstado->clear();
        return true;
    }
    const Value descri = oEmpresa()->database()->QueryValue(QStringLiteral("SELECT Descri FROM Estados WHERE Codigo=?"),
                                                           {}, {Value(code.rightJustified(2, u'0'))});
    oNombreEstado->setText(descri.toText());
    if (!descri.isNil())
        oEstado->SetValue(Value(code.rightJustified(2, u'0')));
    return !descri.isNil();
}

// OK needs an editable form, a valid date, non-blank effect and document numbers, a subject, a
// concept and a non-zero amount.
void TFichaCartera::updateOk()
{
    if (!oOk())
        return;
    oOk()->setEnabled(!lReadonly() && oFecha->GetDate().isValid() && !textOf(oNEfecto).trimmed().isEmpty()
                      && !textOf(oNumDoc).trimmed().isEmpty() && !textOf(oSujeto).trimmed().isEmpty()
                      && !textOf(oConcepto).trimmed().isEmpty() && !Amount::fromValue(oImporte->GetValue()).isZero());
}

// The checks run in order and stop at the first refusal; the posting question is asked only for a
// new bill, after every check passes.
bool TFichaCartera::AcceptChecks()
{
    if (!KeyExit() || !SujetoExit() || !BancoExit() || !EstadoExit())
        return false;
    return !isNewBill() || GetAsiento();
}

// A linked bill proposes its entry, locked; otherwise the bill's date and a number of question
// marks.
bool TFichaCartera::GetAsiento()
{
    const bool linked = dFAsiento.isValid() && !cNAsiento.isEmpty();
    TGeneraAsiento dialog(this, linked ? dFAsiento : oFecha->GetDate(), linked ? cNAsiento : QStringLiteral("??????"),
                          linked);
    // "No generar" still lets the bill be saved, only without posting.
    if (dialog.exec() != QDialog::Accepted) {
        lGenAsiento = false;
        return true;
    }
    const QDate fecha = dialog.oFecha->GetDate();
    // A refusal for that date and the kind's bills account stops the accept, and nothing is stored
    // in the members.
    const QString refusal = billPostingRefusal(*oEmpresa(), fecha, billsAccount(*oEmpresa(), cTipo_));
    if (!refusal.isEmpty()) {
        MsgStop(refusal);
        return false;
    }
    dFAsiento = fecha;
    cNAsiento = dialog.oAsiento->GetValue().toText().trimmed();
    lGenAsiento = true;
    return true;
}

// Needs a paid, editable bill and the user's confirmation. For a stored bill the mark is removed
// against the version read, and a failure leaves it marked.
void TFichaCartera::QuitarPagado()
{
    if (!lPagado_ || lReadonly() || !MsgNoYes(kQuitarPagado))
        return;
    if (nRowId != 0 && !quitarMarcaPagado(*oEmpresa(), nRowId, read_))
        return;
    lPagado_ = false;
    oPagado->hide();
    // From the list, the list is reloaded on this row; otherwise the form is accepted so the
    // caller gets the bill without the mark.
    if (TCartera* list = TCartera::fromCaller(oCaller())) {
        list->reloadOn(nRowId);
        return;
    }
    // From the journal: the entry must hand back the bill as it now is.
    TForm::accept();
}

// A double-click on the Pagado label is consumed here; every other event goes to the base form.
bool TFichaCartera::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == oPagado && event->type() == QEvent::MouseButtonDblClick) {
        QuitarPagado();
        return true;
    }
    return TStdForm::eventFilter(watched, event);
}

// Runs the form modally without a calling window: a new bill is filled through Nuevo, a stored one
// through LoadMem. A cancel gives nullopt; an accept gives the edited bill and whether to post it,
// and nothing is saved here.
std::optional<BillAnswer> editBillInForm(TEMPRESA& company, const BillRequest& request, QWidget* parent)
{
    const RecordContext context{&company, nullptr, nullptr, request.isNew};
    TFichaCartera form(context, parent);
    form.New();
    if (request.isNew) {
        const books::Bill& r = request.record;
        form.Nuevo({Value(r.fAsiento), Value(r.asiento), Value(r.apunte), Value(r.tipo), Value(r.numDoc),
                    Value(r.sujeto), Value(r.concepto), r.importe.toValue()});
    } else {
        form.LoadMem(request.record);
    }
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return BillAnswer{form.SaveMem(), form.lGenAsiento};
}

}  // namespace lodrix
