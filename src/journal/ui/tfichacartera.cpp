#include "journal/ui/tfichacartera.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/ui/lookups.h"
#include "core/empresa.h"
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

const QStringList kTipoEfectoNames = {QStringLiteral("Recibo"), QStringLiteral("Giro"),  QStringLiteral("Pagaré"),
                                      QStringLiteral("Talón"),  QStringLiteral("Letra"), QStringLiteral("Otro")};
const QString kTipoEfectoLetters = QStringLiteral("RGPTLO");
const QString kDuplicate = QStringLiteral("Ya existe un efecto con la misma fecha, factura y número");
const QString kQuitarPagado =
    QStringLiteral("¿Desea quitar la marca de 'pagado' y volver\r\na dejar este efecto pendiente de pago?");

QString textOf(const TMaskEdit* edit)
{
    return edit->GetValue().toText();
}

// The small dialog that asks where a new bill is posted.
class TGeneraAsiento : public TForm {
public:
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
        QObject::connect(generar, &QPushButton::clicked, this, &QDialog::accept);
        QObject::connect(no, &QPushButton::clicked, this, &QDialog::reject);
    }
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
    const auto title = [&](int y) {
        auto* t = new QLineEdit(box);
        t->setReadOnly(true);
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
    oPagado = new QLabel(QStringLiteral("Pagado"), box);
    oPagado->setStyleSheet(QStringLiteral("color: red; border: 2px solid red; font-weight: bold;"));
    oPagado->setAlignment(Qt::AlignCenter);
    placeScaled(oPagado, 330, 70, 110, 40, scale);
    oPagado->hide();
    oPagado->installEventFilter(this);

    TEMPRESA* company = oEmpresa();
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
    const auto cancelOnly = [this](const QWidget* next) { return next == oCancel(); };
    installExitCheck(oSujeto, [this] { return SujetoExit(); }, cancelOnly);
    installExitCheck(oBanco, [this] { return BancoExit(); }, cancelOnly);
    installExitCheck(oConcepto, [this] { return ConceptoExit(); }, cancelOnly);
    installExitCheck(oEstado, [this] { return EstadoExit(); }, cancelOnly);
    QObject::connect(oCobrar, &QRadioButton::toggled, this, [this](bool on) { setCTipo(on ? QStringLiteral("C") : QStringLiteral("P")); });
    for (TMaskEdit* edit : {static_cast<TMaskEdit*>(oFecha), oNumDoc, oNEfecto, static_cast<TMaskEdit*>(oSujeto),
                            static_cast<TMaskEdit*>(oConcepto), oImporte})
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { updateOk(); });
}

void TFichaCartera::setCTipo(const QString& tipo)
{
    cTipo_ = tipo;
    setWindowTitle(QStringLiteral("Cartera a ") + (tipo == QLatin1String("C") ? QStringLiteral("cobrar")
                                                                              : QStringLiteral("pagar")));
    const QSignalBlocker blockC(oCobrar);
    oCobrar->setChecked(tipo == QLatin1String("C"));
    oPagar->setChecked(tipo != QLatin1String("C"));
}

void TFichaCartera::Nuevo(const ValueList& v)
{
    const QDate linkDate = v.value(0).toDate();
    TEfecto bill;
    if (linkDate.isValid()) {
        bill.set(QStringLiteral("FAsiento"), Value(linkDate));
        bill.set(QStringLiteral("Asiento"), v.value(1));
        bill.set(QStringLiteral("Apunte"), v.value(2));
        bill.set(QStringLiteral("Tipo"), Value(v.value(3).toText() == QLatin1String("C") ? QStringLiteral("C")
                                                                                         : QStringLiteral("P")));
    } else {
        const TCartera* list = TCartera::fromCaller(oCaller());
        bill.set(QStringLiteral("Tipo"), Value(list ? list->cTipo : QStringLiteral("C")));
        oCobrar->setEnabled(false);
        oPagar->setEnabled(false);
    }
    bill.set(QStringLiteral("Fecha"), Value(linkDate.isValid() ? linkDate : QDate::currentDate()));
    bill.set(QStringLiteral("NumDoc"), v.value(4));
    bill.set(QStringLiteral("NEfecto"), Value(QString(10, u' ')));
    bill.set(QStringLiteral("TipoEfecto"), Value(QStringLiteral("R")));
    bill.set(QStringLiteral("Sujeto"), v.value(5));
    bill.set(QStringLiteral("Concepto"), v.value(6));
    bill.set(QStringLiteral("Importe"), v.value(7).isNil() ? Value(0) : v.value(7));
    fill(bill);
    applyRights();
}

void TFichaCartera::Load()
{
    TEfecto bill = loadBill(*oEmpresa()->ODATABASE, oTable()->RowId());
    LoadMem(bill);
}

void TFichaCartera::LoadMem(const TEfecto& bill)
{
    fill(bill);
    lockKey();
    applyRights();
}

void TFichaCartera::fill(const TEfecto& bill)
{
    nRowId = bill.RowId;
    dFAsiento = bill.date(QStringLiteral("FAsiento"));
    cNAsiento = bill.text(QStringLiteral("Asiento")).trimmed();
    cApunte = bill.text(QStringLiteral("Apunte")).trimmed();
    nRemesa_ = bill.text(QStringLiteral("NRemesa"));
    pRemesa_ = bill.text(QStringLiteral("PRemesa"));
    ctaEfectos_ = bill.text(QStringLiteral("CtaEfectos"));
    setCTipo(bill.Tipo());
    oFecha->SetDate(bill.Fecha());
    oNumDoc->SetValue(Value(bill.NumDoc()));
    oNEfecto->SetValue(Value(bill.NEfecto()));
    oTipoEfecto->setCurrentIndex(std::max(0, int(kTipoEfectoLetters.indexOf(bill.text(QStringLiteral("TipoEfecto")).left(1)))));
    oVto->SetDate(bill.date(QStringLiteral("Vto")));
    oSujeto->SetValue(bill.get(QStringLiteral("Sujeto")));
    oBanco->SetValue(bill.get(QStringLiteral("Banco")));
    oConcepto->SetValue(bill.get(QStringLiteral("Concepto")));
    oImporte->SetValue(bill.amount(QStringLiteral("Importe")).toValue());
    oEstado->SetValue(bill.get(QStringLiteral("Estado")));
    lPagado_ = bill.text(QStringLiteral("Pagado")) == QLatin1String("S");
    oPagado->setVisible(lPagado_);
    SujetoExit();
    BancoExit();
    EstadoExit();
    updateOk();
}

void TFichaCartera::lockKey()
{
    for (QWidget* w : QList<QWidget*>{oCobrar, oPagar, oFecha, oNumDoc, oNEfecto, oTipoEfecto})
        w->setEnabled(false);
}

void TFichaCartera::applyRights()
{
    if (oEmpresa() && !oEmpresa()->ACCEDER(QStringLiteral("Cartera")))
        Readonly();
    updateOk();
}

TEfecto TFichaCartera::SaveMem() const
{
    TEfecto bill;
    bill.RowId = nRowId;
    bill.set(QStringLiteral("FAsiento"), dFAsiento.isValid() ? Value(dFAsiento) : Value());
    bill.set(QStringLiteral("Asiento"), Value(cNAsiento));
    bill.set(QStringLiteral("Apunte"), Value(cApunte));
    bill.set(QStringLiteral("Tipo"), Value(cTipo_));
    bill.set(QStringLiteral("Fecha"), Value(oFecha->GetDate()));
    bill.set(QStringLiteral("NumDoc"), Value(textOf(oNumDoc)));
    bill.set(QStringLiteral("NEfecto"), Value(textOf(oNEfecto)));
    bill.set(QStringLiteral("TipoEfecto"), Value(QString(kTipoEfectoLetters.at(oTipoEfecto->currentIndex()))));
    bill.set(QStringLiteral("Vto"), oVto->GetDate().isValid() ? Value(oVto->GetDate()) : Value());
    bill.set(QStringLiteral("Sujeto"), Value(textOf(oSujeto).trimmed()));
    bill.set(QStringLiteral("Banco"), Value(textOf(oBanco).trimmed()));
    bill.set(QStringLiteral("Concepto"), Value(textOf(oConcepto)));
    bill.set(QStringLiteral("Importe"), Amount::fromValue(oImporte->GetValue()).toValue());
    bill.set(QStringLiteral("Estado"), Value(textOf(oEstado).trimmed()));
    bill.set(QStringLiteral("Pagado"), Value(lPagado_ ? QStringLiteral("S") : QString()));
    bill.set(QStringLiteral("NRemesa"), Value(nRemesa_));
    bill.set(QStringLiteral("PRemesa"), Value(pRemesa_));
    bill.set(QStringLiteral("CtaEfectos"), Value(ctaEfectos_));
    return bill;
}

bool TFichaCartera::Save()
{
    TEMPRESA& company = *oEmpresa();
    company.SAVELOG(QStringLiteral("Save cartera ") + cTipo_ + QLatin1Char(' ') + dateToText(oFecha->GetDate())
                    + QLatin1Char(' ') + textOf(oNumDoc));
    TEfecto bill = SaveMem();
    if (lGenAsiento)
        SaveDiario(company, bill, dFAsiento, cNAsiento);
    // Remittance data and the paid mark stay as stored; the form does not edit them.
    for (const char* field : {"FAsiento", "Asiento", "Apunte", "Tipo", "Fecha", "NumDoc", "NEfecto", "TipoEfecto",
                              "Vto", "Sujeto", "Banco", "Concepto", "Importe", "Estado"}) {
        const QString name = QString::fromLatin1(field);
        oTable()->FieldPut(name, bill.get(name));
    }
    return StdFormRecord::Save();
}

bool TFichaCartera::KeyExit()
{
    if (!isNewBill())
        return true;
    if (!billExists(*oEmpresa()->ODATABASE, cTipo_, oFecha->GetDate(), textOf(oNumDoc), textOf(oNEfecto), nRowId))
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

bool TFichaCartera::BancoExit()
{
    // The bank may be left empty.
    return checkSubaccountField(*oEmpresa(), *oBanco, *oNombreBanco) || textOf(oBanco).trimmed().isEmpty();
}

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

bool TFichaCartera::EstadoExit()
{
    const QString code = textOf(oEstado).trimmed();
    if (code.isEmpty()) {
        oNombreEstado->clear();
        return true;
    }
    const Value descri = oEmpresa()->ODATABASE->QueryValue(QStringLiteral("SELECT Descri FROM Estados WHERE Codigo=?"),
                                                           {}, {Value(code.rightJustified(2, u'0'))});
    oNombreEstado->setText(descri.toText());
    if (!descri.isNil())
        oEstado->SetValue(Value(code.rightJustified(2, u'0')));
    return !descri.isNil();
}

void TFichaCartera::updateOk()
{
    if (!oOk())
        return;
    oOk()->setEnabled(!lReadonly() && oFecha->GetDate().isValid() && !textOf(oNEfecto).trimmed().isEmpty()
                      && !textOf(oNumDoc).trimmed().isEmpty() && !textOf(oSujeto).trimmed().isEmpty()
                      && !textOf(oConcepto).trimmed().isEmpty() && !Amount::fromValue(oImporte->GetValue()).isZero());
}

bool TFichaCartera::AcceptChecks()
{
    if (!KeyExit() || !SujetoExit() || !BancoExit() || !EstadoExit())
        return false;
    return !isNewBill() || GetAsiento();
}

bool TFichaCartera::GetAsiento()
{
    const bool linked = dFAsiento.isValid() && !cNAsiento.isEmpty();
    TGeneraAsiento dialog(this, linked ? dFAsiento : oFecha->GetDate(), linked ? cNAsiento : QStringLiteral("??????"),
                          linked);
    if (dialog.exec() != QDialog::Accepted) {
        lGenAsiento = false;
        return true;
    }
    const QDate fecha = dialog.oFecha->GetDate();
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

void TFichaCartera::QuitarPagado()
{
    if (!lPagado_ || lReadonly() || !MsgNoYes(kQuitarPagado))
        return;
    if (nRowId != 0 && !quitarMarcaPagado(*oEmpresa(), nRowId))
        return;
    lPagado_ = false;
    oPagado->hide();
    if (TCartera* list = TCartera::fromCaller(oCaller())) {
        list->reloadOn(nRowId);
        return;
    }
    // From the journal: the entry must hand back the bill as it now is.
    TForm::accept();
}

bool TFichaCartera::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == oPagado && event->type() == QEvent::MouseButtonDblClick) {
        QuitarPagado();
        return true;
    }
    return TStdForm::eventFilter(watched, event);
}

std::optional<BillAnswer> editBillInForm(TEMPRESA& company, const BillRequest& request, QWidget* parent)
{
    const RecordContext context{&company, nullptr, nullptr, request.isNew};
    TFichaCartera form(context, parent);
    form.New();
    if (request.isNew) {
        const TEfecto& r = request.record;
        form.Nuevo({r.get(QStringLiteral("FAsiento")), r.get(QStringLiteral("Asiento")), r.get(QStringLiteral("Apunte")),
                    r.get(QStringLiteral("Tipo")), r.get(QStringLiteral("NumDoc")), r.get(QStringLiteral("Sujeto")),
                    r.get(QStringLiteral("Concepto")), r.get(QStringLiteral("Importe"))});
    } else {
        form.LoadMem(request.record);
    }
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return BillAnswer{form.SaveMem(), form.lGenAsiento};
}

}  // namespace lodrix
