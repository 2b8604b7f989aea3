/*
 * Implements the asset record form: three accounts with titles, a description, and two tab pages,
 * the second holding the depreciation schedule grid. The form keeps the schedule in schedule_ and
 * the terms it was computed from in lastTerms_. Leaving the value, residual or start-date fields,
 * or changing the period, recalculates the schedule through lodrix::CalcularTabla, which keeps
 * posted rows and may refuse the change. Quota edits in the grid flow back into schedule_.
 * SumaTabla then refreshes the footer and, through EditChange, the accumulated and pending amounts
 * and whether Aceptar is enabled. For a new record the asset code may be numbered and the other
 * accounts and titles proposed from it.
 */
#include "assets/ui/tfichainmovilizado.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/ui/lookups.h"
#include "accounts/ui/validctaedit.h"
#include "accounts/validcta.h"
#include "assets/assetaccounts.h"
#include "assets/assetstore.h"
#include "core/empresa.h"
#include "core/ui/displayscale.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

namespace lodrix {

namespace {

const QString kAmountEdit = QStringLiteral("@E 999,999,999.99");
const QString kAmountGrid = QStringLiteral("@EZ 999,999,999.99");
const QString kAccess = QStringLiteral("Inmovilizado");
// Maximum length of the three title fields and of the description; TituloExit also cuts the copied
// description to it.
constexpr int kTitleLength = 50;
// Tab indexes, in the order the constructor adds the two pages.
constexpr int kPurchasePage = 0;
constexpr int kDepreciationPage = 1;

// The field's value as trimmed text, the form used for every code and title check.
QString text(const TMaskEdit* edit)
{
    return edit->GetValue().toText().trimmed();
}

Amount amount(const TMaskEdit* edit)
{
    return Amount::fromValue(edit->GetValue());
}

// Places a widget at unscaled coordinates, scaled by the display scale, with a default height of
// 21, and returns it so construction and placement fit in one expression.
template <class W>
W* placed(W* widget, int x, int y, int width, int height = 21)
{
    placeScaled(widget, x, y, width, height, displayScale());
    return widget;
}

QLabel* label(QWidget* parent, const QString& caption, int x, int y, int width = 90)
{
    return placed(new QLabel(caption, parent), x, y, width);
}

TEditBtn* subaccountField(QWidget* parent, int x, int y)
{
    return placed(new TEditBtn(parent, QStringLiteral("@K ##########"), Value::Type::Text, 10), x, y, 118);
}

TMaskEdit* amountField(QWidget* parent, int x, int y)
{
    return placed(new TMaskEdit(parent, kAmountEdit, Value::Type::Number), x, y, 110);
}

}  // namespace

// Builds from top to bottom; watchEdits runs last because it connects to every field built before
// it.
TFichaInmovilizado::TFichaInmovilizado(const RecordContext& context, QWidget* parent) : TStdForm(context, parent)
{
    setWindowTitle(QStringLiteral("Inmovilizado"));
    SetHelpTopic(QStringLiteral("inmovilizado"));
    SetClientSize(560, 470);
    // One body filling the client area: the button bar goes below it.
    body_ = new QWidget(client());
    body_->setGeometry(client()->rect());
    buildAccounts();
    // Placed below the accounts box (top 4, height 104) and the description box (top 110, height
    // 50).
    oFolder = placed(new QTabWidget(body_), 8, 164, 544, 298);
    oFolder->addTab(new QWidget, QStringLiteral("Datos de &compra"));
    oFolder->addTab(new QWidget, QStringLiteral("Datos de &amortización"));
    buildPurchasePage(oFolder->widget(kPurchasePage));
    buildDepreciationPage(oFolder->widget(kDepreciationPage));
    watchEdits();
}

void TFichaInmovilizado::buildAccounts()
{
    auto* accounts = placed(new QGroupBox(QStringLiteral("Cuentas"), body_), 8, 4, 544, 104);
    const QStringList captions = {QStringLiteral("Inmovilizado"), QStringLiteral("Amortización"),
                                  QStringLiteral("Gasto")};
    // Pointers to the member pointers let one loop fill all three rows, each 26 units below the
    // previous one.
    TEditBtn** codes[] = {&oCtaInmovilizado, &oCtaAmortizacion, &oCtaGasto};
    TMaskEdit** titles[] = {&oTituloInmovilizado, &oTituloAmortizacion, &oTituloGasto};
    for (int i = 0; i < 3; ++i) {
        label(accounts, captions[i], 10, 22 + i * 26);
        *codes[i] = subaccountField(accounts, 100, 22 + i * 26);
        *titles[i] = placed(new TMaskEdit(accounts, QStringLiteral("@K"), Value::Type::Text, kTitleLength), 224,
                            22 + i * 26, 310);
    }
    auto* described = placed(new QGroupBox(QStringLiteral("Descripción del bien"), body_), 8, 110, 544, 50);
    label(described, QStringLiteral("Descripción"), 10, 20);
    oDescripcion =
        placed(new TMaskEdit(described, QStringLiteral("@K"), Value::Type::Text, kTitleLength), 100, 20, 434);
}

void TFichaInmovilizado::buildPurchasePage(QWidget* page)
{
    label(page, QStringLiteral("Proveedor"), 10, 14);
    oProveedor = subaccountField(page, 110, 14);
    oTituloProveedor = placed(new QLineEdit(page), 234, 14, 292);
    oTituloProveedor->setReadOnly(true);
    showTextStart(oTituloProveedor);
    label(page, QStringLiteral("F.Adquisición"), 10, 42);
    oFechaAdquisicion = placed(new TDateEdit(page), 110, 42, 90);
    label(page, QStringLiteral("Factura"), 10, 70);
    oNFactura = placed(new TMaskEdit(page, QStringLiteral("@K"), Value::Type::Text, 20), 110, 70, 160);
    label(page, QStringLiteral("Valor adquis."), 10, 98);
    oValorAdquisicion = amountField(page, 110, 98);
}

void TFichaInmovilizado::buildDepreciationPage(QWidget* page)
{
    label(page, QStringLiteral("Valor inicial"), 10, 10);
    oValorInicial = amountField(page, 100, 10);
    label(page, QStringLiteral("Valor residual"), 10, 36);
    oValorResidual = amountField(page, 100, 36);
    label(page, QStringLiteral("Periodo amort."), 10, 62);
    oPeriodo = placed(new QSpinBox(page), 100, 62, 50);
    // A period of 0 means none, and CalcularTabla then gives an empty schedule.
    oPeriodo->setRange(0, 99);
    label(page, QStringLiteral("años"), 156, 62, 40);
    label(page, QStringLiteral("F.inicio amort."), 10, 88);
    oFechaInicio = placed(new TDateEdit(page), 100, 88, 90);
    label(page, QStringLiteral("Amort. acum."), 10, 114);
    oAcumulado = amountField(page, 100, 114);
    label(page, QStringLiteral("Pend. amort."), 10, 140);
    oPendiente = amountField(page, 100, 140);
    // These two are computed only by EditChange, so they take no focus and tabbing passes over
    // them.
    for (TMaskEdit* shown : {oAcumulado, oPendiente}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
    }
    buildSchedule(page);
}

void TFichaInmovilizado::buildSchedule(QWidget* page)
{
    oTabla = placed(new TEditBrowse(page, displayScale()), 214, 10, 322, 250);
    // Rows come only from the computed schedule, so the grid itself adds, inserts and deletes
    // none.
    oTabla->lCanAppend = false;
    oTabla->lAutoAppend = false;
    oTabla->lCanInsert = false;
    oTabla->lCanDelete = false;
    oTabla->nFooterHeight = 20;
    // The grid's field numbers are one-based: the quota column, field 2, is cell 1 of a GridRow,
    // as quotaEdited reads it.
    oTabla->AddCol(Value(1), {}, QStringLiteral("Fecha"), 76)->lEditable = false;
    oTabla->AddCol(Value(2), kAmountGrid, QStringLiteral("Cuota amortiz."), 88)->nAlignment = taRIGHT;
    TEditBrwCol* posted = oTabla->AddCol(Value(3), kAmountGrid, QStringLiteral("Amortizado"), 80);
    posted->lEditable = false;
    posted->nAlignment = taRIGHT;
    oTabla->AddCol(Value(4), {}, QStringLiteral("Asiento"), 50)->lEditable = false;
    // Only an existing row that the year-end has not posted is edited.
    oTabla->OnEdit = [this](XEditBrowse& grid, int newRecord) -> Value {
        // nRow is one-based, so row 1 is schedule_[0]; new rows, a read-only form, rows out of
        // range and posted rows are refused, and an empty Value lets the edit go on.
        const int row = grid.nRow();
        if (newRecord || lReadonly() || row < 1 || row > schedule_.size() || schedule_[row - 1].posted())
            return Value(kAnswerRefused);
        return {};
    };
    oTabla->OnSaved = [this](XEditBrowse& grid, int) {
        // The sum follows once the grid has finished with the row.
        const int row = grid.nRow();
        // Deferred to the event loop so the grid has stored the new quota in its data before
        // quotaEdited reads it.
        QTimer::singleShot(0, this, [this, row] { quotaEdited(row); });
    };
}

void TFichaInmovilizado::watchEdits()
{
    // Moving to Aceptar or Cancelar skips these exit checks; AcceptChecks runs them before saving.
    const auto exempt = [this](const QWidget* next) { return next == oOk() || next == oCancel(); };
    for (TEditBtn* edit : {oCtaInmovilizado, oCtaAmortizacion, oCtaGasto, oProveedor}) {
        installExitCheck(edit, [this, edit] { return CtaExit(*edit); }, exempt);
        edit->bAction = [this, edit] {
            BUSCASUBCUENTA(*edit, oEmpresa(), {{}, [this, edit] { return CtaExit(*edit); }});
        };
    }
    installExitCheck(oTituloInmovilizado, [this] { TituloExit(); return true; });
    // textEdited fires only on typing, not on SetValue, so titles filled in by code do not count
    // as edited in TituloExit.
    QObject::connect(oTituloInmovilizado, &QLineEdit::textEdited, this,
                     [this] { titleEdited_ = true; });
    installExitCheck(oFechaAdquisicion, [this] { FechaAdquisicionExit(); return true; });
    installExitCheck(oValorAdquisicion, [this] { ValorAdquisicionExit(); return true; }, exempt);
    // The two filters let Tab and Shift+Tab cross between the purchase and depreciation pages; see
    // eventFilter.
    oValorAdquisicion->installEventFilter(this);
    oValorInicial->installEventFilter(this);
    // EditExit recalculates only when one of these three terms differs from lastTerms_; the period
    // spinner recalculates on every change instead.
    for (TMaskEdit* edit : {oValorInicial, oValorResidual, static_cast<TMaskEdit*>(oFechaInicio)})
        installExitCheck(edit, [this] { EditExit(); return true; });
    // textChanged also fires on changes made by code, so loading and proposed accounts refresh the
    // totals and Aceptar's state.
    for (TMaskEdit* edit : {static_cast<TMaskEdit*>(oCtaInmovilizado), static_cast<TMaskEdit*>(oCtaAmortizacion),
                            static_cast<TMaskEdit*>(oCtaGasto), oTituloInmovilizado, oTituloAmortizacion,
                            oTituloGasto, oDescripcion, static_cast<TMaskEdit*>(oProveedor), oValorInicial,
                            static_cast<TMaskEdit*>(oFechaInicio)})
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { EditChange(); });
    QObject::connect(oPeriodo, &QSpinBox::valueChanged, this, [this] {
        CalcularTabla();
        EditChange();
    });
}

void TFichaInmovilizado::Nuevo(const ValueList& initialValues)
{
    // Clears every field before the base Nuevo, so nothing from a previous record stays visible.
    for (TMaskEdit* edit : {static_cast<TMaskEdit*>(oCtaInmovilizado), static_cast<TMaskEdit*>(oCtaAmortizacion),
                            static_cast<TMaskEdit*>(oCtaGasto), oTituloInmovilizado, oTituloAmortizacion,
                            oTituloGasto, oDescripcion, static_cast<TMaskEdit*>(oProveedor), oNFactura})
        edit->SetValue(Value(QString()));
    oTituloProveedor->clear();
    oFechaAdquisicion->SetDate(currentDate());
    oFechaInicio->SetDate(currentDate());
    for (TMaskEdit* edit : {oValorAdquisicion, oValorInicial, oValorResidual, oAcumulado, oPendiente})
        edit->SetValue(Value(0));
    {
        // Blocked so that resetting the period does not run CalcularTabla and EditChange on a
        // half-cleared form.
        const QSignalBlocker quiet(oPeriodo);
        oPeriodo->setValue(0);
    }
    schedule_.clear();
    // Matching lastTerms_ to the blank terms means EditExit recalculates nothing until a term is
    // changed.
    lastTerms_ = terms();
    showSchedule();
    TStdForm::Nuevo(initialValues);
    // A non-blank first initial value, such as the subaccount passed by editAssetOfSubaccount, is
    // taken as the asset code and run through assetCodeExit for numbering and proposals.
    if (!initialValues.isEmpty() && !initialValues.first().toText().trimmed().isEmpty()) {
        oCtaInmovilizado->SetValue(Value(initialValues.first().toText().trimmed()));
        assetCodeExit();
    }
    if (!oEmpresa() || !oEmpresa()->ACCEDER(kAccess))
        Readonly();
    // Last, so the footer, totals and Aceptar's state reflect the form after any proposals and the
    // read-only switch.
    SumaTabla();
}

void TFichaInmovilizado::Load()
{
    SqliteDataset& row = *oTable();
    const auto field = [&row](const char* name) { return row.FieldGet(QString::fromLatin1(name)); };
    oCtaInmovilizado->SetValue(field("CtaInmovilizado"));
    // The asset's code is its key, so a loaded record cannot change it; AcceptChecks skips
    // disabled fields.
    oCtaInmovilizado->setEnabled(false);
    oCtaAmortizacion->SetValue(field("CtaAmortizacion"));
    oCtaGasto->SetValue(field("CtaGasto"));
    oDescripcion->SetValue(field("Descripcion"));
    oProveedor->SetValue(field("Proveedor"));
    oFechaAdquisicion->SetValue(field("FechaAdquisicion"));
    oNFactura->SetValue(field("NFactura"));
    oValorAdquisicion->SetValue(field("ValorAdquisicion"));
    oValorInicial->SetValue(field("ValorInicial"));
    oValorResidual->SetValue(field("ValorResidual"));
    {
        const QSignalBlocker quiet(oPeriodo);
        // Blocked so that loading the period does not recalculate the stored schedule, which
        // loadSchedule reads next.
        oPeriodo->setValue(int(field("Periodo").toInt()));
    }
    oFechaInicio->SetValue(field("FechaInicio"));
    showTitle(*oCtaInmovilizado, *oTituloInmovilizado);
    showTitle(*oCtaAmortizacion, *oTituloAmortizacion);
    showTitle(*oCtaGasto, *oTituloGasto);
    const auto supplier = subaccountTitle(*oEmpresa()->database(), text(oProveedor));
    oTituloProveedor->setText(supplier.value_or(QString()));
    schedule_ = loadSchedule(*oEmpresa()->database(), text(oCtaInmovilizado));
    // Set after the stored schedule is loaded, so only later edits to the terms recalculate it.
    lastTerms_ = terms();
    showSchedule();
    TStdForm::Load();
    if (!oEmpresa()->ACCEDER(kAccess))
        Readonly();
    SumaTabla();
}

AssetValues TFichaInmovilizado::values() const
{
    AssetValues v;
    v.ctaInmovilizado = text(oCtaInmovilizado);
    v.ctaAmortizacion = text(oCtaAmortizacion);
    v.ctaGasto = text(oCtaGasto);
    v.descripcion = oDescripcion->GetValue().toText().trimmed();
    v.proveedor = text(oProveedor);
    v.fechaAdquisicion = oFechaAdquisicion->GetDate();
    v.nFactura = oNFactura->GetValue().toText().trimmed();
    v.valorAdquisicion = amount(oValorAdquisicion);
    v.valorInicial = amount(oValorInicial);
    v.valorResidual = amount(oValorResidual);
    v.periodo = oPeriodo->value();
    v.fechaInicio = oFechaInicio->GetDate();
    return v;
}

ScheduleTerms TFichaInmovilizado::terms() const
{
    return values().terms();
}

bool TFichaInmovilizado::Save()
{
    const AssetValues v = values();
    // The three subaccounts go with their typed titles so that any that do not exist yet can be
    // created with them.
    saveAssetDetails(*oEmpresa(), *oTable(), v, schedule_,
                     {{v.ctaInmovilizado, text(oTituloInmovilizado), QStringLiteral("D")},
                      {v.ctaAmortizacion, text(oTituloAmortizacion), QStringLiteral("H")},
                      {v.ctaGasto, text(oTituloGasto), QStringLiteral("D")}});
    return TStdForm::Save();
}

// "Aceptar" may be pressed from a field whose exit check has not run.
bool TFichaInmovilizado::AcceptChecks()
{
    // The asset's code is checked, not proposed from again: the accounts and
    // texts the user chose after it stay.
    if (lNewRecord() && isSubaccountCode(text(oCtaInmovilizado)) && oEmpresa()
        && hasAssetRecord(*oEmpresa()->database(), text(oCtaInmovilizado))) {
        // Only a complete code reaches here; a partial one is left to assetCodeExit below, which
        // numbers it first.
        MsgStop(kAssetAlreadyExists);
        oCtaInmovilizado->setFocus();
        return false;
    }
    // A complete asset code was checked above, so its exit, which could renumber or re-propose, is
    // skipped; any other text still goes through CtaExit.
    for (TEditBtn* edit : {oCtaInmovilizado, oCtaAmortizacion, oCtaGasto, oProveedor}) {
        if (edit == oCtaInmovilizado && isSubaccountCode(text(edit)))
            continue;
        // Disabled fields, like the code of a loaded record, are not checked.
        if (edit->isEnabled() && !CtaExit(*edit)) {
            edit->setFocus();
            return false;
        }
    }
    // No message: focus goes to the grid, and EditChange already keeps Aceptar disabled while the
    // quotas do not balance.
    if (!scheduleBalances(terms(), schedule_)) {
        oTabla->setFocus();
        return false;
    }
    return true;
}

bool TFichaInmovilizado::CtaExit(TEditBtn& edit)
{
    // Without a company or database there is nothing to check against, so the field passes.
    if (!oEmpresa() || !oEmpresa()->database())
        return true;
    if (&edit == oCtaInmovilizado)
        return assetCodeExit();
    VALIDCTA(edit);
    const auto title = subaccountTitle(*oEmpresa()->database(), text(&edit));
    if (&edit == oProveedor) {
        oTituloProveedor->setText(title.value_or(QString()));
        // The supplier may be empty; when given, it must be an existing subaccount.
        return text(&edit).isEmpty() || title.has_value();
    }
    showTitle(edit, &edit == oCtaAmortizacion ? *oTituloAmortizacion : *oTituloGasto);
    // Depreciation and expense accounts are required; a new record may name subaccounts that do
    // not exist yet, since saving creates them.
    return !text(&edit).isEmpty() && (lNewRecord() || title.has_value());
}

bool TFichaInmovilizado::assetCodeExit()
{
    SqliteDataSource& db = *oEmpresa()->database();
    // An existing record's code is fixed, so it passes unchanged.
    if (!lNewRecord())
        return true;
    const AssetNumbering numbering = nextAssetSubaccount(db, text(oCtaInmovilizado));
    if (numbering.outcome == AssetNumbering::Outcome::Full)
        return false;
    // A numbered code replaces the typed one, and the titles from the old code are cleared so
    // showTitle and the proposals refill them.
    if (numbering.outcome == AssetNumbering::Outcome::Numbered) {
        oCtaInmovilizado->SetValue(Value(numbering.code));
        oTituloInmovilizado->SetValue(Value(QString()));
        oTituloAmortizacion->SetValue(Value(QString()));
    }
    VALIDCTA(*oCtaInmovilizado);
    const QString code = text(oCtaInmovilizado);
    if (code.isEmpty())
        return false;
    // Each subaccount may carry only one asset; on a duplicate, the code is rejected with
    // kAssetAlreadyExists.
    if (hasAssetRecord(db, code)) {
        MsgStop(kAssetAlreadyExists);
        return false;
    }
    showTitle(*oCtaInmovilizado, *oTituloInmovilizado);
    if (isAssetGroupCode(code))
        proposeAccounts(code);
    // A read-only title means the subaccount exists and its title was filled in by code, so the
    // title exit is run here to pass it on to the depreciation title and description.
    if (oTituloInmovilizado->isReadOnly()) {
        // The title the asset's own exit would have passed on.
        titleEdited_ = true;
        TituloExit();
    }
    return true;
}

void TFichaInmovilizado::proposeAccounts(const QString& assetCode)
{
    oCtaAmortizacion->SetValue(Value(proposedDepreciationAccount(assetCode)));
    oCtaGasto->SetValue(Value(proposedExpenseAccount(assetCode)));
    showTitle(*oCtaAmortizacion, *oTituloAmortizacion);
    showTitle(*oCtaGasto, *oTituloGasto);
}

// An existing subaccount shows its title, which is then not edited here; a
// new one's title is typed and goes into the subaccount created on save.
void TFichaInmovilizado::showTitle(TEditBtn& edit, TMaskEdit& title)
{
    // No title means the subaccount does not exist yet.
    const auto existing = subaccountTitle(*oEmpresa()->database(), text(&edit));
    if (existing)
        title.SetValue(Value(*existing));
    // Also read-only in a read-only form, even for a new subaccount.
    title.setReadOnly(existing.has_value() || lReadonly());
}

void TFichaInmovilizado::TituloExit()
{
    // On an existing record, the derived texts change only after the user typed a new title, so
    // the loaded depreciation title and description stay otherwise.
    if (!lNewRecord() && !titleEdited_)
        return;
    titleEdited_ = false;
    const QString title = text(oTituloInmovilizado);
    if (title.isEmpty())
        return;
    // A read-only depreciation title belongs to an existing subaccount and is left as it is;
    // otherwise a title "Mobiliario" gives "Amort. acum. Mobiliario".
    if (!oTituloAmortizacion->isReadOnly())
        oTituloAmortizacion->SetValue(Value(QStringLiteral("Amort. acum. ") + title));
    oDescripcion->SetValue(Value(title.left(kTitleLength)));
}

void TFichaInmovilizado::FechaAdquisicionExit()
{
    // Only on a new record does the purchase date become the depreciation start, after which
    // EditExit recalculates if the start changed.
    if (lNewRecord() && oFechaAdquisicion->GetDate().isValid()) {
        oFechaInicio->SetDate(oFechaAdquisicion->GetDate());
        EditExit();
    }
}

void TFichaInmovilizado::ValorAdquisicionExit()
{
    if (lNewRecord()) {
        // Only on a new record is the purchase value copied as the initial value, with the same
        // recalculation.
        oValorInicial->SetValue(oValorAdquisicion->GetValue());
        EditExit();
    }
}

void TFichaInmovilizado::GoNextControl()
{
    oFolder->setCurrentIndex(kDepreciationPage);
    oValorInicial->setFocus();
}

void TFichaInmovilizado::GoPrevControl()
{
    oFolder->setCurrentIndex(kPurchasePage);
    oValorAdquisicion->setFocus();
}

// The two pages read as one form: moving forward from the last field of the
// purchase page goes on to the first of the depreciation page, and back.
bool TFichaInmovilizado::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab, Return and Enter without Shift move forward; Shift+Tab may arrive as Backtab or as
        // Tab with Shift, so both are taken as back.
        const bool forward = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                             && !(key->modifiers() & Qt::ShiftModifier);
        const bool back = key->key() == Qt::Key_Backtab
                          || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (watched == oValorAdquisicion && forward) {
            // Returning true consumes the key, so the default focus move does not also happen.
            GoNextControl();
            return true;
        }
        if (watched == oValorInicial && back) {
            GoPrevControl();
            return true;
        }
    }
    return TStdForm::eventFilter(watched, event);
}

// All seven codes and titles must be filled, with a non-zero initial value, a period and a valid
// start date; the residual value, supplier and purchase data are optional.
bool TFichaInmovilizado::allGiven() const
{
    for (const TMaskEdit* edit : {static_cast<const TMaskEdit*>(oCtaInmovilizado),
                                  static_cast<const TMaskEdit*>(oCtaAmortizacion),
                                  static_cast<const TMaskEdit*>(oCtaGasto), static_cast<const TMaskEdit*>(oTituloInmovilizado),
                                  static_cast<const TMaskEdit*>(oTituloAmortizacion),
                                  static_cast<const TMaskEdit*>(oTituloGasto), static_cast<const TMaskEdit*>(oDescripcion)})
        if (text(edit).isEmpty())
            return false;
    return !amount(oValorInicial).isZero() && oPeriodo->value() != 0 && oFechaInicio->GetDate().isValid();
}

void TFichaInmovilizado::EditChange()
{
    // Accumulated is the sum of posted amounts; pending is initial minus residual minus that, e.g.
    // 10,000.00 - 1,000.00 - 3,000.00 = 6,000.00.
    const Amount acumulado = postedSum(schedule_);
    oAcumulado->SetValue(acumulado.toValue());
    oPendiente->SetValue(pendingDepreciation(amount(oValorInicial), amount(oValorResidual), acumulado).toValue());
    // Aceptar needs every required field, a writable form and quotas that add up to initial minus
    // residual.
    if (oOk())
        oOk()->setEnabled(allGiven() && !lReadonly() && scheduleBalances(terms(), schedule_));
}

void TFichaInmovilizado::EditExit()
{
    // The period is not compared here because its spinner recalculates on every change.
    const ScheduleTerms now = terms();
    if (now.valorInicial != lastTerms_.valorInicial || now.valorResidual != lastTerms_.valorResidual
        || now.fechaInicio != lastTerms_.fechaInicio)
        CalcularTabla();
}

void TFichaInmovilizado::CalcularTabla()
{
    const ScheduleTerms now = terms();
    const auto computed = lodrix::CalcularTabla(now, schedule_);
    // Refused when the new terms leave fewer rows than the posted ones need: with two years
    // posted, lowering the period from 5 to 1 shows kPostedRowsKept and puts 5 back.
    if (!computed) {
        MsgStop(kPostedRowsKept);
        // Blocked so that restoring the period does not call this again.
        const QSignalBlocker quiet(oPeriodo);
        oPeriodo->setValue(lastTerms_.periodo);
        oFechaInicio->SetDate(lastTerms_.fechaInicio);
        return;
    }
    // lastTerms_ moves on only with an accepted schedule, so a refused change is compared against
    // the old terms next time.
    schedule_ = *computed;
    lastTerms_ = now;
    showSchedule();
    SumaTabla();
}

void TFichaInmovilizado::showSchedule()
{
    GridRows rows;
    // One grid row per schedule row, in the column order set up in buildSchedule.
    for (const ScheduleRow& r : schedule_)
        rows << GridRow{Value(r.fecha), r.cuota.toValue(), r.amortizado.toValue(), Value(r.asiento)};
    oTabla->SetData(rows);
    oTabla->Reload();
}

void TFichaInmovilizado::quotaEdited(int row)
{
    const GridRows& rows = oTabla->aData();
    // The grid may have changed before this deferred call runs, so rows out of range, or rows that
    // are now posted, are ignored.
    if (row < 1 || row > rows.size() || row > schedule_.size() || schedule_[row - 1].posted())
        return;
    schedule_[row - 1].cuota = Amount::fromValue(rows[row - 1].cells().value(1));
    SumaTabla();
}

void TFichaInmovilizado::SumaTabla()
{
    // The footer sits under the quota column and shows the sum of all quotas, posted or not.
    oTabla->column(2)->cFooter = scheduleSum(schedule_).toValue();
    oTabla->Refresh();
    // Refreshes the totals and Aceptar's state, since a quota change can make the schedule balance
    // or stop balancing.
    EditChange();
}

}  // namespace lodrix
