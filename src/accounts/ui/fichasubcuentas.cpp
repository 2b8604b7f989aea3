/*
 * The subaccount record form, on three pages. General holds the code, title, nature, the 347 mark,
 * read-only balance figures and a link to the monthly totals. Datos fiscales is enabled only while
 * the 347 mark is checked. Observaciones holds free text and a warning flag. bindFields maps each
 * column to a control, converting where needed: the code is trimmed, TipoNIF is 1-based and Pais
 * is a country code. A new code is checked when the focus leaves it and on Aceptar. A changed 347
 * mark is confirmed in askBeforeSave and then applied to the journal lines in Save.
 */
#include "accounts/ui/fichasubcuentas.h"

#include "accounts/ui/acummeses.h"
#include "accounts/countries.h"
#include "accounts/ctrl347marks.h"
#include "accounts/ui/exitcheck.h"
#include "accounts/ui/natureradio.h"
#include "accounts/newcodecheck.h"
#include "accounts/saldosmensuales.h"
#include "accounts/subaccountbalances.h"
#include "core/features.h"
#include "core/addressfuncs.h"
#include "core/ui/displayscale.h"
#include "core/empresa.h"
#include "core/ui/maps.h"
#include "core/sqlerrorhook.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>

namespace lodrix {

namespace {

const QString kAmount = QStringLiteral("@EZ 999,999,999.99");
const QString k347Question = QStringLiteral(
    "Ha cambiado la marca de control para el modelo 347.\r\n\r\n¿Desea actualizar también los apuntes de esta subcuenta?");

// TipoNIF is stored as the 1-based position in this list, so the order of the entries gives stored
// values their meaning.
const QStringList kDocumentTypes = {
    QStringLiteral("NIF"),
    QStringLiteral("NIF / IVA intracomunitario"),
    QStringLiteral("Pasaporte"),
    QStringLiteral("Documento pais origen"),
    QStringLiteral("Certificado residencia fiscal"),
    QStringLiteral("Otro tipo de documento"),
    QStringLiteral("NIF no censado"),
};

// Page indexes follow the order in which the tabs are added.
constexpr int kGeneralPage = 0;
constexpr int kFiscalPage = 1;

// Places controls on a page at positions given for scale 100.
class Placer {
public:
    Placer(QWidget* page, int scale) : page_(page), scale_(scale) {}
    template <class W>
    W* at(W* w, int x, int y, int width, int height = 21) const
    {
        placeScaled(w, x, y, width, height, scale_);
        return w;
    }
    QLabel* label(const QString& text, int x, int y, int width = 90) const
    {
        return at(new QLabel(text, page_), x, y, width);
    }
    TMaskEdit* edit(const QString& picture, int length, int x, int y, int width) const
    {
        return at(new TMaskEdit(page_, picture, Value::Type::Text, length), x, y, width);
    }
    TEditBtn* editBtn(int length, int x, int y, int width) const
    {
        return at(new TEditBtn(page_, QStringLiteral("@K"), Value::Type::Text, length), x, y, width);
    }

private:
    QWidget* page_;
    int scale_;
};

// Returns the untrimmed text; callers trim it where needed.
QString text(const TMaskEdit* edit)
{
    return edit->GetValue().toText();
}

}  // namespace

TFichaSubcuentas::TFichaSubcuentas(const RecordContext& context, QWidget* parent)
    : TStdForm(context, parent)
{
    setWindowTitle(QStringLiteral("Subcuentas"));
    SetHelpTopic(QStringLiteral("subcuentas"));
    SetClientSize(480, 300);
    oFolder = new QTabWidget(client());
    oFolder->setGeometry(client()->rect());
    const QStringList pages = {QStringLiteral("General"), QStringLiteral("Datos fiscales"),
                               QStringLiteral("Observaciones")};
    for (const QString& caption : pages)
        oFolder->addTab(new QWidget, caption);
    // The pages must be built before the connects and bindFields below, because those use the
    // controls the pages create.
    buildGeneralPage(oFolder->widget(0));
    buildFiscalPage(oFolder->widget(1));
    buildRemarksPage(oFolder->widget(2));
    QObject::connect(oTitulo, &QLineEdit::textChanged, this, [this] { TituloChange(); });
    // Moving to Aceptar or Cancelar skips this check; AcceptChecks runs it for Aceptar.
    installExitCheck(oCodigo, [this] { return CodigoExit(); },
                     [this](const QWidget* next) { return next == oOk() || next == oCancel(); });
    bindFields();
}

void TFichaSubcuentas::bindFields()
{
    // The code is read back trimmed.
    bindField({QStringLiteral("Codigo"), [this](const Value& v) { oCodigo->SetValue(v); },
               [this] { return Value(text(oCodigo).trimmed()); }});
    bindField(QStringLiteral("Titulo"), oTitulo);
    bindField(natureBinding(QStringLiteral("Tipo"), oTipo));
    bindField(QStringLiteral("Ctrl347"), oCtrl347);
    bindField(QStringLiteral("NIF"), oNIF);
    bindField({QStringLiteral("TipoNIF"),
               [this](const Value& v) {
                   const qint64 type = v.toInt();
                   // A stored 3 selects index 2, Pasaporte. A stored 0, or any value past the 7
                   // types, falls back to index 0, NIF.
                   oTipoNIF->setCurrentIndex(type >= 1 && type <= kDocumentTypes.size() ? int(type) - 1 : 0);
               },
               [this] { return Value(oTipoNIF->currentIndex() + 1); }});
    bindField(QStringLiteral("RazonSocial"), oRazon);
    bindField(QStringLiteral("Domicilio"), oDomicilio);
    bindField(QStringLiteral("Poblacion"), oPoblacion);
    bindField(QStringLiteral("Provincia"), oProvincia);
    bindField(QStringLiteral("CPostal"), oCPostal);
    // The country is shown through showCountry and stored as the code of the displayed text.
    bindField({QStringLiteral("Pais"), [this](const Value& v) { showCountry(v.toText().trimmed()); },
               [this] { return Value(countryCode(oPais->currentText())); }});
    bindField(QStringLiteral("EMail"), oEMail);
    bindField(QStringLiteral("Web"), oWeb);
    bindField({QStringLiteral("Observaciones"), [this](const Value& v) { oObservaciones->setPlainText(v.toText()); },
               [this] { return Value(oObservaciones->toPlainText()); }});
    bindField(QStringLiteral("Avisar"), oAvisar);
}

// A stored code the list does not hold stays as it is, so saving the form
// never wipes it.
void TFichaSubcuentas::showCountry(const QString& country)
{
    // A result above 1, or an empty code, selects entry result - 1; for example, 5 selects index
    // 4. A non-empty code with a result of 1 selects the entry whose text equals the code, adding
    // that entry first if it is missing.
    const int listed = GETPAISES(country);
    if (!country.isEmpty() && listed == 1 && oPais->findText(country) < 0)
        oPais->addItem(country);
    oPais->setCurrentIndex(listed > 1 || country.isEmpty() ? listed - 1 : oPais->findText(country));
}

void TFichaSubcuentas::buildGeneralPage(QWidget* page)
{
    const Placer p(page, nScale());
    p.label(QStringLiteral("Codigo"), 12, 14);
    p.label(QStringLiteral("Titulo"), 12, 42);
    p.label(QStringLiteral("Tipo (D/H)"), 12, 70);
    oCodigo = p.edit(QStringLiteral("@K ##########"), 10, 104, 14, 90);
    oTitulo = p.edit(QStringLiteral("@K"), 60, 104, 42, 356);
    oTipo = p.at(new NatureRadio(page), 104, 70, 160);
    oCtrl347 = p.at(new QCheckBox(QStringLiteral("Incluir en 347"), page), 300, 70, 140);
    QObject::connect(oCtrl347, &QCheckBox::toggled, this, [this] { Ctrl347Click(); });

    auto* frame = p.at(new QGroupBox(page), 12, 100, 448, 110);
    const Placer f(frame, nScale());
    const QStringList columns = {QStringLiteral("Debe"), QStringLiteral("Haber"), QStringLiteral("Saldo")};
    const QStringList rows = {QStringLiteral("Inicial"), QStringLiteral("Acumulado"), QStringLiteral("Actual")};
    // The three amount columns sit 110 px apart at scale 100, starting at x = 110.
    for (int c = 0; c < 3; ++c)
        f.label(columns[c], 110 + c * 110, 8, 100)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // These are pointers to the member pointers, so the loop stores each new edit in its member.
    TMaskEdit** figures[3][3] = {{&oDebeIni, &oHaberIni, &oSaldoIni},
                                 {&oDebeAcu, &oHaberAcu, &oSaldoAcu},
                                 {&oDebeActual, &oHaberActual, &oSaldoActual}};
    for (int r = 0; r < 3; ++r) {
        f.label(rows[r], 10, 32 + r * 24);
        for (int c = 0; c < 3; ++c) {
            auto* edit = f.at(new TMaskEdit(frame, kAmount, Value::Type::Number), 110 + c * 110, 32 + r * 24, 100);
            // The figures are computed in FormShow and are never typed.
            edit->setReadOnly(true);
            *figures[r][c] = edit;
        }
    }
    // "&Acumulados por meses": a link has no access key of its own, so the
    // form gives it one and underlines its letter.
    oHyperLink1 = p.label(QStringLiteral("<a href=\"#\"><u>A</u>cumulados por meses</a>"), 12, 220, 200);
    oHyperLink1->setTextFormat(Qt::RichText);
    QObject::connect(oHyperLink1, &QLabel::linkActivated, this, [this] { HyperLink1Click(); });
    // Alt+A opens the monthly totals while the form's window is active, whichever page is showing.
    auto* accessKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_A), this);
    QObject::connect(accessKey, &QShortcut::activated, this, [this] { HyperLink1Click(); });
}

void TFichaSubcuentas::buildFiscalPage(QWidget* page)
{
    const Placer p(page, nScale());
    const QStringList labels = {QStringLiteral("NIF / Doc.id."), QStringLiteral("Tipo doc."),
                                QStringLiteral("Razón social"),  QStringLiteral("Domicilio"),
                                QStringLiteral("Población"),     QStringLiteral("Provincia"),
                                QStringLiteral("C.Postal"),      QStringLiteral("Pais"),
                                QStringLiteral("e-Mail"),        QStringLiteral("Web")};
    for (int i = 0; i < labels.size(); ++i)
        p.label(labels[i], 12, 10 + i * 25);
    oNIF = p.edit(QStringLiteral("@K"), 15, 104, 10, 130);
    oTipoNIF = p.at(new QComboBox(page), 104, 35, 250);
    // The item order must match kDocumentTypes, which the TipoNIF binding relies on.
    oTipoNIF->addItems(kDocumentTypes);
    oRazon = p.edit(QStringLiteral("@K"), 50, 104, 60, 356);
    oDomicilio = p.editBtn(50, 104, 85, 356);
    oDomicilio->bAction = [this] { DomicilioBtnClick(); };
    oPoblacion = p.edit(QStringLiteral("@K"), 50, 104, 110, 356);
    oProvincia = p.edit(QStringLiteral("@K"), 25, 104, 135, 200);
    oCPostal = p.edit(QStringLiteral("@K"), 8, 104, 160, 80);
    oPais = p.at(new QComboBox(page), 104, 185, 356);
    // The country names, in the order whose positions GETPAISES returns.
    oPais->addItems(GETPAISES());
    oEMail = p.editBtn(60, 104, 210, 356);
    oEMail->bAction = [this] { EMailBtnClick(); };
    // The check always returns true: an invalid address is reported, but the focus is not held.
    // With no exempt controls, leaving towards Aceptar also triggers it.
    installExitCheck(oEMail, [this] { ValidEMail(); return true; });
    oWeb = p.editBtn(60, 104, 235, 356);
    oWeb->bAction = [this] { WebBtnClick(); };
    installExitCheck(oWeb, [this] { ValidWeb(); return true; });
}

void TFichaSubcuentas::buildRemarksPage(QWidget* page)
{
    const Placer p(page, nScale());
    oObservaciones = p.at(new QPlainTextEdit(page), 8, 8, 458, 220);
    oAvisar = p.at(new QCheckBox(QStringLiteral("Mostrar como aviso"), page), 8, 236, 200);
}

void TFichaSubcuentas::TituloChange()
{
    if (oOk())
        oOk()->setEnabled(!text(oTitulo).trimmed().isEmpty() && !lReadonly());
}

void TFichaSubcuentas::Ctrl347Click()
{
    // The fiscal page is enabled only while the 347 box is checked.
    oFolder->setTabEnabled(kFiscalPage, oCtrl347->isChecked());
}

QString TFichaSubcuentas::ctrl347() const
{
    // Stored as "S" when checked and as an empty string when not.
    return oCtrl347->isChecked() ? QStringLiteral("S") : QString();
}

void TFichaSubcuentas::Nuevo(const ValueList& initialValues)
{
    // The casts give the initializer list a single element type for the TEditBtn fields.
    for (TMaskEdit* edit : {oCodigo, oTitulo, oNIF, oRazon, static_cast<TMaskEdit*>(oDomicilio), oPoblacion,
                            oProvincia, oCPostal, static_cast<TMaskEdit*>(oEMail), static_cast<TMaskEdit*>(oWeb)})
        edit->SetValue(Value(QString()));
    // The code typed where the subaccount was missing.
    if (!initialValues.isEmpty())
        oCodigo->SetValue(initialValues.first());
    oTipo->setNature(QStringLiteral("D"));
    oCtrl347->setChecked(false);
    oTipoNIF->setCurrentIndex(0);
    // New records start on Spain, at position GETPAISES("ES") - 1.
    oPais->setCurrentIndex(GETPAISES(QStringLiteral("ES")) - 1);
    oObservaciones->clear();
    oAvisar->setChecked(false);
    // Applies the unchecked state to the fiscal page, because setChecked emits no toggled signal
    // when the box was already unchecked.
    Ctrl347Click();
    if (oOk())
        oOk()->setEnabled(false);
}

void TFichaSubcuentas::Load()
{
    // An existing subaccount's code is its key, so it cannot be edited.
    oCodigo->setEnabled(false);
    TStdForm::Load();
    // Called explicitly because a loaded mark equal to the previous one emits no toggled signal.
    Ctrl347Click();
}

// Asked before the save's transaction; the lines then change with the row.
bool TFichaSubcuentas::askBeforeSave()
{
    // The question is asked only for an existing record whose stored mark differs from the box;
    // MsgYesNo is not reached otherwise.
    update347_ = !lNewRecord() && oTable()->FieldGet(QStringLiteral("Ctrl347")).toText() != ctrl347()
                 && MsgYesNo(k347Question);
    return TStdForm::askBeforeSave();
}

bool TFichaSubcuentas::Save()
{
    const QString code = text(oCodigo).trimmed();
    oEmpresa()->SAVELOG(QStringLiteral("Save subcuenta ") + code);
    // The journal lines take the new mark before the base save writes the row.
    if (update347_)
        updateJournal347Marks(*oEmpresa()->database(), code, oCtrl347->isChecked());
    return TStdForm::Save();
}

void TFichaSubcuentas::Listado()
{
    runFeature(QStringLiteral("LSTSUBCUENTAS"), oEmpresa());
}

bool TFichaSubcuentas::CodigoExit()
{
    // Only new records are checked. Without a company or database the code passes.
    if (!lNewRecord() || !oEmpresa() || !oEmpresa()->database())
        return true;
    const QString typed = text(oCodigo).trimmed();
    if (!acceptedCode_.isEmpty() && typed == acceptedCode_)
        return true;  // checked already: the nature may have been changed since
    const NewCodeCheck check = checkNewSubaccountCode(*oEmpresa()->database(), typed);
    // The check may return the code in a different form, and the field is updated to show it.
    if (check.code != typed)
        oCodigo->SetValue(Value(check.code));
    return applyNewCodeCheck(check, *oTipo, acceptedCode_);
}

bool TFichaSubcuentas::AcceptChecks()
{
    if (CodigoExit())
        return true;
    // The code may sit on a page that is not showing, so General is brought forward before the
    // focus goes back.
    oFolder->setCurrentIndex(kGeneralPage);
    oCodigo->setFocus();
    return false;
}

void TFichaSubcuentas::showEvent(QShowEvent* event)
{
    // Runs after the base show, so the focus set here is not overridden.
    TStdForm::showEvent(event);
    // The page tabs come first in the focus chain; typing starts in the code.
    if (lNewRecord() && oCodigo->isEnabled())
        oCodigo->setFocus();
    // The figures are read again on every show.
    FormShow();
}

void TFichaSubcuentas::FormShow()
{
    LODRIX_PROCEDURE();
    if (!oEmpresa() || !oEmpresa()->database())
        return;
    try {
        // The nature is passed along with the code, so the figures follow the subaccount's debit
        // or credit side.
        const SubaccountBalances b = subaccountBalances(*oEmpresa()->database(), text(oCodigo).trimmed(), oTipo->isDebit());
        const BalanceFigures* rows[] = {&b.inicial, &b.acumulado, &b.actual};
        // Rows are initial, accumulated and current; columns are debit, credit and balance.
        TMaskEdit* figures[3][3] = {{oDebeIni, oHaberIni, oSaldoIni},
                                    {oDebeAcu, oHaberAcu, oSaldoAcu},
                                    {oDebeActual, oHaberActual, oSaldoActual}};
        for (int r = 0; r < 3; ++r) {
            figures[r][0]->SetValue(rows[r]->debit.toValue());
            figures[r][1]->SetValue(rows[r]->credit.toValue());
            figures[r][2]->SetValue(rows[r]->balance.toValue());
        }
    } catch (const Error& e) {
        // A database error is reported, and the edits keep whatever they showed before.
        reportSqlError(e);
    }
}

void TFichaSubcuentas::HyperLink1Click()
{
    if (!oEmpresa() || !oEmpresa()->database())
        return;
    // The wait cursor is restored on both paths before a message or the dialog appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<MonthlyBalance> rows;
    try {
        // The months are counted from the company's firstDay.
        rows = monthlyBalances(*oEmpresa()->database(), text(oCodigo).trimmed(), oEmpresa()->firstDay(), oTipo->isDebit());
    } catch (const Error& e) {
        QApplication::restoreOverrideCursor();
        reportSqlError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    // Shown modally; the rows are passed to the dialog as it is built.
    TAcumMeses dialog(this, text(oCodigo).trimmed(), text(oTitulo).trimmed(), rows);
    dialog.exec();
}

QString TFichaSubcuentas::mapAddress() const
{
    // Empty parts are dropped so the joined text has no doubled spaces; for example, "Mayor 1", ""
    // and "28001" give "Mayor 1 28001".
    QStringList parts{text(oDomicilio).trimmed(), text(oPoblacion).trimmed(), text(oCPostal).trimmed()};
    parts.removeAll(QString());
    return parts.join(u' ');
}

void TFichaSubcuentas::DomicilioBtnClick()
{
    GOOGLEMAPS(mapAddress());
}

bool TFichaSubcuentas::ValidEMail()
{
    // showOutcome presents the result of the check, and its return value is passed on.
    return showOutcome(VALIDEMAIL(text(oEMail).trimmed()));
}

void TFichaSubcuentas::EMailBtnClick()
{
    showOutcome(SENDMAIL(text(oEMail).trimmed()));
}

bool TFichaSubcuentas::ValidWeb()
{
    return showOutcome(VALIDWEB(text(oWeb).trimmed()));
}

void TFichaSubcuentas::WebBtnClick()
{
    // The address is trimmed before it is opened.
    showOutcome(WEBNAVIGATE(text(oWeb).trimmed()));
}

}  // namespace lodrix
