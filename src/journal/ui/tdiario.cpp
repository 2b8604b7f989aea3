/*
 * Runs the journal entry window: a header with the entry's date and number, a grid of its lines, a
 * footer with the debit and credit totals and their difference, and an advanced search panel, all
 * over an EntryModel that holds the entry and does the bookkeeping checks. Data goes from the
 * model to the grid through fillGrid and showEntry, and cell edits come back through the grid's
 * OnEdit, OnEditing, OnSave and OnDelete handlers, packed as LineCells. Before a command acts,
 * takeTypedRow saves any row still being typed and takeHeader loads the entry the header names, so
 * commands work on what is on screen. An entry is saved when it balances (if the company config
 * asks for that), when the focus leaves the grid, on Escape, or by the save button.
 */
#include "journal/ui/tdiario.h"

#include "accounts/ui/listsearchpanel.h"
#include "accounts/ui/lookups.h"
#include "core/ui/displayscale.h"
#include "core/empresa.h"
#include "core/features.h"
#include "core/pictures.h"
#include "core/ui/tcontrols.h"
#include "core/utilfuncs.h"
#include "grid/tbrowseedit.h"
#include "grid/teditbrowse.h"
#include "books/entryrules.h"
#include "journal/ui/copydialog.h"
#include "journal/ui/invoiceformopen.h"
#include "journal/ui/statementopener.h"
#include "journal/ui/tfichacartera.h"
#include "listwindow/mainfolder.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace lodrix {

namespace {

const QString kAmountPicture = QStringLiteral("@EZ ##,###,###.##");
const QString kAmountCellPicture = QStringLiteral("@KEZ ##,###,###.##");
const QString kCuentaPicture = QStringLiteral("@K ##########");

// A zero amount gives an empty string, so an empty entry shows blank totals instead of zeros.
QString amountText(const Amount& amount)
{
    return amount.isZero() ? QString() : TRANSFORM(amount.toValue(), kAmountPicture).trimmed();
}

}  // namespace

// Without a company no form opens and the request gets no answer. The invoice forms are parented
// to this window; the bill form takes whatever window is active.
std::optional<books::Invoice> WindowForms::editInvoice(const InvoiceRequest& request)
{
    if (!company)
        return std::nullopt;
    return editInvoiceInForm(*company, parent, request);
}

std::optional<BillAnswer> WindowForms::editBill(const BillRequest& request)
{
    if (!company)
        return std::nullopt;
    return editBillInForm(*company, request, QApplication::activeWindow());
}

std::optional<books::Invoice> WindowForms::confirmInvoiceDeletion(const books::Invoice& invoice)
{
    if (!company)
        return std::nullopt;
    return confirmInvoiceDeletionInForm(*company, parent, invoice);
}

// extraColumns_ is read only here, so the NumDoc and Apunte columns appear only if Ctrl and Shift
// are both held while the window is being built.
TDiario::TDiario(TNewFolder* folder, TEMPRESA* empresa)
    : TFormFolder(folder, empresa, QStringLiteral("TDiario")), model_(std::make_unique<EntryModel>(*empresa))
{
    cIcon = QStringLiteral("Diario");
    ownForms_.company = empresa;
    ownForms_.parent = this;
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    extraColumns_ = held.testFlag(Qt::ShiftModifier) && held.testFlag(Qt::ControlModifier);
}

TDiario::~TDiario() = default;

// The grid handlers are bound before the first load, so the lines it shows already go through
// them.
void TDiario::New()
{
    TFormFolder::New();
    bindGridEvents();
    ArrangeColumns();
    oLineas->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &TDiario::focusChanged);
    // With no config table, or a value other than "S", saveOnBalance_ stays false and the save
    // button shows; with it set, SetModificado saves each time the entry balances, so the button
    // is hidden.
    saveOnBalance_ = oEmpresa->configTable() && oEmpresa->configTable()->FieldGet("SaveDiario").toText() == QLatin1String("S");
    oBtnSave->setVisible(!saveOnBalance_);
    sayWhyGridChangesAreRefused();
    // Without access to the journal, every change to the lines is switched off in the grid itself.
    if (!oEmpresa->ACCEDER(QStringLiteral("Diario"))) {
        oLineas->lCanAppend = false;
        oLineas->lCanInsert = false;
        oLineas->lCanEdit = false;
        oLineas->lCanDelete = false;
    }
    Select();
    // The current date with the placeholder number, the same pair Nuevo loads for a new entry.
    Load(currentDate(), QStringLiteral("??????"));
}

void TDiario::CreateForm()
{
    setWindowTitle(QStringLiteral("Diario"));
    XHtmlHelp = QStringLiteral("Diario");
    createSearchPanel();
    createHeader();
    createGrid();
    createFooter();
}

// Both amount bounds start at zero, which BtnBuscarClick reads as no bound at all.
void TDiario::createSearchPanel()
{
    SearchPanel panel(*this);
    oDesdeFecha = new TDateEdit(panel.box());
    oHastaFecha = new TDateEdit(panel.box());
    oDesdeCuenta = new TEditBtn(panel.box(), kCuentaPicture, Value::Type::Text, 10);
    oHastaCuenta = new TEditBtn(panel.box(), kCuentaPicture, Value::Type::Text, 10);
    // Each lambda captures its own edit, so the lookup button fills the field it belongs to.
    for (TEditBtn* edit : {oDesdeCuenta, oHastaCuenta})
        edit->bAction = [this, edit] { BUSCASUBCUENTA(*edit, oEmpresa); };
    oDesdeImporte = new TMaskEdit(panel.box(), kAmountPicture, Value::Type::Number);
    oHastaImporte = new TMaskEdit(panel.box(), kAmountPicture, Value::Type::Number);
    oDesdeImporte->SetValue(Value(0));
    oHastaImporte->SetValue(Value(0));
    oEmpiezaPor = new TMaskEdit(panel.box(), {}, Value::Type::Text, 50);
    oContiene = new TMaskEdit(panel.box(), {}, Value::Type::Text, 50);
    panel.addRow({{QStringLiteral("Desde fecha"), oDesdeFecha}, {QStringLiteral("hasta fecha"), oHastaFecha}});
    panel.addRow({{QStringLiteral("Desde subcuenta"), oDesdeCuenta}, {QStringLiteral("hasta subcuenta"), oHastaCuenta}});
    panel.addRow({{QStringLiteral("Desde importe"), oDesdeImporte}, {QStringLiteral("hasta importe"), oHastaImporte}});
    panel.addRow({{QStringLiteral("Concepto empieza por"), oEmpiezaPor}, {QStringLiteral("Y contiene"), oContiene}});
    // addButtons hands back the two buttons it creates, in the order of the two actions.
    std::tie(oBtnBuscar, oBtnSiguiente) =
        panel.addButtons([this] { BtnBuscarClick(); }, [this] { BtnSiguienteClick(); });
}

void TDiario::createHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(6, 4, 6, 4);
    oFecha = new TDateEdit(header);
    oFechaTexto = new QLabel(header);
    oAsiento = new TMaskEdit(header, QStringLiteral("@K XXXXXX"), Value::Type::Text, 6);
    oBtnSave = new QPushButton(QStringLiteral("&Guardar asiento"), header);
    oBtnSave->setEnabled(false);
    // A click leaves the focus where it is: in the row being typed, which
    // the save takes first.
    oBtnSave->setFocusPolicy(Qt::TabFocus);
    row->addWidget(new QLabel(QStringLiteral("Fecha"), header));
    row->addWidget(oFecha);
    row->addWidget(oFechaTexto, 1);
    row->addWidget(new QLabel(QStringLiteral("Nº asiento"), header));
    row->addWidget(oAsiento);
    row->addWidget(oBtnSave);
    // Keys in the date and number fields pass through eventFilter, which runs the exit checks and
    // the window's shortcuts.
    oFecha->installEventFilter(this);
    oAsiento->installEventFilter(this);
    connect(oBtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(true); });
    pageLayout()->addWidget(header);
}

void TDiario::createGrid()
{
    oLineas = new TEditBrowse(this, displayScale());
    oLineas->lCanInsert = true;
    oLineas->lAllowColSizing = true;
    oLineas->AddImage(QStringLiteral("Marca"));
    // Columns have a fixed width unless changed after creation; only Concepto may be resized.
    auto add = [this](int cell, const char* picture, const char* title, int width) {
        TEditBrwCol* c = oLineas->AddCol(Value(cell), QString::fromUtf8(picture), QString::fromUtf8(title), width);
        c->lAllowSizing = false;
        return c;
    };
    add(colCuenta, "@K ##########", "Subcuenta", 86);
    add(colDH, "!", "D/H", 26);
    add(colConcepto, "@K", "Concepto", 280)->lAllowSizing = true;
    add(colDebe, "@KEZ ##,###,###.##", "Debe", 80)->nAlignment = taRIGHT;
    add(colHaber, "@KEZ ##,###,###.##", "Haber", 80)->nAlignment = taRIGHT;
    add(col347, "!", "347", 26)->lImage = true;
    add(colPunteo, "!", "P", 18);
    // The link column is read-only; fillGrid puts only the first two characters of the line's link
    // in it.
    add(colEnlace, "XX", "", 36)->lEditable = false;
    if (extraColumns_) {
        add(colNumDoc, "@K", "NumDoc", 100);
        add(colApunte, "@K", "Apunte", 50);
    }
    pageLayout()->addWidget(oLineas, 1);
}

void TDiario::createFooter()
{
    footer_ = new QWidget(this);
    // 42 scaled pixels hold two 20-pixel rows: the totals, and under them the difference that
    // placeDifference moves down by one row height.
    footer_->setFixedHeight(scaledSize(42));
    oTitulo = new QLabel(footer_);
    oDebe = new QLabel(footer_);
    oHaber = new QLabel(footer_);
    oSaldo = new QLabel(footer_);
    for (QLabel* total : {oDebe, oHaber, oSaldo})
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    oSaldo->setStyleSheet(QStringLiteral("color: red"));
    pageLayout()->addWidget(footer_);
    // The totals follow the amount columns as the grid lays them out, sizes
    // and scrolls them.
    oLineas->followColumns(*footer_, [this] { placeFooter(); });
}

// The totals stand under the amount columns wherever the grid puts them (its
// columns widen to the font), in the cells' font and margins, so a total as
// wide as the column's picture shows whole; the title fills the room before.
void TDiario::placeFooter()
{
    // Nothing can be placed before the footer labels and the grid exist.
    if (!oDebe || !oLineas)
        return;
    const int h = scaledSize(20);
    oLineas->placeUnderColumns(*footer_, {{oDebe, int(colDebe)}, {oHaber, int(colHaber)}}, h);
    oSaldo->setFont(oLineas->font());
    // With the debit total at x = 400 and a scale of 1, the title spans x = 2 to 396; if the total
    // is hidden, the title spans the whole footer.
    const int titleEnd = oDebe->isVisible() ? oDebe->x() - scaledSize(4) : footer_->width();
    oTitulo->setGeometry(scaledSize(2), 0, std::max(0, titleEnd - scaledSize(2)), h);
    placeDifference();
}

void TDiario::bindGridEvents()
{
    // The returned Value tells the grid what to do: 0 refuses, 2 means the handler has done the
    // work, and empty lets the grid go on.
    oLineas->OnEdit = [this](XEditBrowse&, int newRecord) { return EditLin(newRecord); };
    oLineas->OnEditing = [this](XEditBrowse&, int newRecord) { LineasEditing(newRecord); };
    oLineas->OnSave = [this](XEditBrowse&, int newRecord) { return SaveLin(newRecord); };
    oLineas->OnDelete = [this](XEditBrowse&) { return BorraLin(); };
    oLineas->OnChange = [this](XEditBrowse&) { showRowTitle(); };
    oLineas->OnColSizing = [this](XEditBrowse&, int, int) {
        // After the grid has taken the new width.
        QTimer::singleShot(0, this, [this] { placeFooter(); });
    };
    // Every cell editor gets the event filter, so leaving a cell runs validCell and "I" in a new
    // row's subaccount cell starts an invoice.
    for (int column = 1; column <= oLineas->nColumns(); ++column)
        if (TBrowseEdit* editor = oLineas->oEdit(column))
            editor->installEventFilter(this);
    oLineas->oEdit(colCuenta)->bAction = [this](TBrowseEdit& e) { BUSCASUBCUENTA(e, oEmpresa); };
    oLineas->oEdit(colConcepto)->bAction = [this](TBrowseEdit& e) { BUSCACONCEPTO(e, oEmpresa); };
    oLineas->oEdit(colCuenta)->nEditMode = emBUTTON;
    oLineas->oEdit(colConcepto)->nEditMode = emBUTTON;
}

// Extracto needs no keepingTypedRow wrapper, because Extracto itself takes the typed row and the
// header first.
void TDiario::UpdateTasks()
{
    const QList<TaskItem> own = {
        {QStringLiteral("Nuevo asiento"), kPicNew, [this] { Nuevo(); }},
        {QStringLiteral("Eliminar el asiento"), kPicDelete, [this] { Borrar(); }},
        {QStringLiteral("Asiento de IVA"), kPicEdit, [this] { Iva(); }},
        {QStringLiteral("Apunte en cartera"), kPicEdit, [this] { Cartera(); }},
        {QStringLiteral("Copiar asiento"), kPicNew, [this] { Copiar(); }},
        {},
        {QStringLiteral("Búsqueda avanzada"), kPicSearch, [this] { oBusqueda->setVisible(!oBusqueda->isVisible()); }},
        {},
        {QStringLiteral("Listado"), kPicListing, [this] { Listado(); }},
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    // The windows these open take the focus, which would drop a row being typed.
    const QList<TaskItem> related = {
        {QStringLiteral("Extracto"), kPicStatements, [this] { Extracto(); }},
        keepingTypedRow(featureTask(QStringLiteral("Libro de IVA"), kPicListing, QStringLiteral("LIBROIVA"), oEmpresa)),
        keepingTypedRow(featureTask(QStringLiteral("Cartera de efectos"), kPicListing, QStringLiteral("CARTERA"), oEmpresa)),
        keepingTypedRow(featureTask(QStringLiteral("Subcuentas"), kPicSubaccounts, QStringLiteral("SUBCUENTAS"), oEmpresa)),
    };
    ShowTasks(own, related);
}

TaskItem TDiario::keepingTypedRow(TaskItem task)
{
    // If the typed row cannot be taken (a cell is not valid), the related window does not open and
    // the focus stays on the bad cell.
    task.action = [this, open = std::move(task.action)] {
        if (takeTypedRow())
            open();
    };
    return task;
}

// --- Loading and showing ---

void TDiario::Load()
{
    // Reloads whatever entry the header fields name at the moment.
    Load(oFecha->GetDate(), oAsiento->GetValue().toText());
}

void TDiario::Load(const QDate& fecha, const QString& asiento, const QString& apunte)
{
    // A whole entry puts the focus on the date; a given line (apunte) puts it on the grid.
    loadEntry(fecha, asiento, apunte);
    if (apunte.isEmpty())
        oFecha->setFocus();
    else
        oLineas->setFocus();
}

void TDiario::loadEntry(const QDate& fecha, const QString& asiento, const QString& apunte)
{
    // A nested call made while an entry is loading is ignored; the scope guard clears the flag on
    // every way out.
    if (loading_)
        return;
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    // A new entry ends the current search, so Siguiente stays off until Buscar finds something
    // again.
    oBtnSiguiente->setEnabled(false);
    model_->Load(fecha, asiento.isEmpty() ? QStringLiteral("??????") : asiento);
    showLines(apunte);
}

void TDiario::showLines(const QString& apunte, int row)
{
    // The data must be in the grid and reloaded before showEntry moves to a row in it.
    fillGrid();
    oLineas->Reload();
    showEntry(apunte, row);
}

void TDiario::showEntry(const QString& apunte, int row)
{
    const EntryState& s = model_->state();
    oFecha->SetDate(s.fecha);
    oAsiento->SetValue(Value(s.asiento));
    FechaExit();
    // The line whose Apunte matches overrides the row asked for, and the result is clamped to the
    // lines there are: with 3 lines, row 0 goes to 1 and row 5 goes to 3.
    int selected = row;
    for (int i = 0; i < model_->lineCount(); ++i)
        if (!apunte.isEmpty() && model_->lines().at(i).Apunte == apunte)
            selected = i + 1;
    if (model_->lineCount() > 0)
        oLineas->GoTo(qBound(1, selected, model_->lineCount()));
    // A row already current moves nowhere and tells nothing: the title of
    // the entry shown before would stay.
    showRowTitle();
    refreshFooter();
    // The button offers a save only for an entry that has changes and is balanced.
    oBtnSave->setEnabled(model_->lModificado() && model_->isBalanced());
}

void TDiario::showRowTitle()
{
    const int line = currentLine();
    // -1 (a new row, or no lines) clears the title.
    oTitulo->setText(line >= 0 ? model_->lines().at(line).Titulo : QString());
}

void TDiario::fillGrid()
{
    GridRows rows;
    // One grid row per model line, in the grid's column order; the 347 flag becomes 1 or 0.
    for (const JournalLine& l : model_->lines())
        rows << GridRow{Value(l.Cuenta),   Value(sideCode(l.side)), Value(l.Concepto),
                        l.Debe.toValue(),  l.Haber.toValue(),     Value(l.Ctrl347 ? 1 : 0),
                        Value(l.Punteo),   Value(l.Enlace.left(2)), Value(l.NumDoc),
                        Value(l.Apunte)};
    oLineas->SetData(rows);
}

void TDiario::refreshFooter()
{
    if (!oDebe)
        return;
    oDebe->setText(amountText(model_->nDebe()));
    oHaber->setText(amountText(model_->nHaber()));
    const Amount saldo = model_->nSaldo();
    // The difference is shown unsigned: a balance of -150.00 reads 150.00, and its position says
    // which side is short.
    oSaldo->setText(amountText(saldo < Amount() ? -saldo : saldo));
    placeFooter();
}

void TDiario::placeDifference()
{
    // The difference goes under the total of the side that is short.
    const QRect total = model_->nSaldo() > Amount() ? oHaber->geometry() : oDebe->geometry();
    oSaldo->setGeometry(total.translated(0, total.height()));
}

// Called after each change the model accepts; it keeps the save button in step with the entry, or
// saves straight away when saveOnBalance_ is set.
void TDiario::SetModificado()
{
    if (!model_->lModificado()) {
        oBtnSave->setEnabled(false);
        return;
    }
    if (!model_->isBalanced()) {
        oBtnSave->setEnabled(false);
        return;
    }
    if (saveOnBalance_) {
        // The save runs without a reload and its outcome is shown; the button stays off either
        // way, since in this mode it is hidden.
        showOutcome(model_->BtnSaveClick(false));
        oBtnSave->setEnabled(false);
        return;
    }
    oBtnSave->setEnabled(true);
}

// A valid date in the fiscal year is spelled out as weekday, day, month and year; any other date
// gets a warning instead.
void TDiario::FechaExit()
{
    const QDate d = oFecha->GetDate();
    if (!d.isValid()) {
        oFechaTexto->setText(QStringLiteral("La fecha no es válida"));
        return;
    }
    const bool inYear = oEmpresa->inFiscalYear(d);
    oFechaTexto->setText(inYear ? DIASEMANA(d).trimmed() + QStringLiteral(", ") + QString::number(d.day()) + QStringLiteral(" de ") +
                                      CMES(d).trimmed() + QStringLiteral(" de ") + QString::number(d.year())
                                : QStringLiteral("La fecha no corresponde al ejercicio"));
}

// Gives the number the header names, or nullopt when it names none.
std::optional<QString> TDiario::headerNumber() const
{
    QString number = oAsiento->GetValue().toText().trimmed();
    // An empty field counts as the placeholder for a new entry.
    if (number.isEmpty() || number == QLatin1String("??????"))
        return QStringLiteral("??????");
    bool numeric = false;
    const int value = number.toInt(&numeric);
    // Text such as "12A" or a negative number names no entry.
    if (!numeric || value < 0)
        return std::nullopt;
    // Entry 0 is allowed only on the company's first day.
    if (value == 0 && oFecha->GetDate() != oEmpresa->firstDay())
        return std::nullopt;
    // Any other number is formatted with CEROS to width 6 before it is compared with or loaded
    // into the model.
    return CEROS(value, 6);
}

bool TDiario::AsientoExit()
{
    const std::optional<QString> number = headerNumber();
    // False makes eventFilter swallow the key, so the focus stays in the number field.
    if (!number)
        return false;
    // An entry with changes the save could not write (a company that
    // turned read-only) is kept when the header still names it.
    if (model_->lModificado() && oFecha->GetDate() == model_->state().fecha && *number == model_->state().asiento)
        return true;
    // The focus goes on where the user sent it.
    loadEntry(oFecha->GetDate(), *number);
    return true;
}

// A date or number typed into the header is the entry every task works on,
// however the field was left (or not left at all): the entry shown is
// loaded first when the header names another. A header that names no entry
// keeps the focus, as leaving it would.
bool TDiario::takeHeader()
{
    // The date is checked first, so a bad date keeps the focus on the date even if the number is
    // also bad.
    const QDate fecha = oFecha->GetDate();
    if (!fecha.isValid()) {
        FechaExit();
        oFecha->setFocus();
        return false;
    }
    const std::optional<QString> number = headerNumber();
    if (!number) {
        oAsiento->setFocus();
        return false;
    }
    // The model reloads only when the header differs from the shown entry, so unsaved changes to
    // that entry survive.
    if (fecha != model_->state().fecha || *number != model_->state().asiento)
        loadEntry(fecha, *number);
    return true;
}

// --- Commands ---

bool TDiario::Siguiente(bool last)
{
    // The flag comes from Ctrl held with PageDown in FormKeyDown; the lines are redrawn only when
    // the model moved.
    if (!takeHeader() || !model_->Siguiente(last))
        return false;
    showLines();
    return true;
}

bool TDiario::Anterior(bool first)
{
    if (!takeHeader() || !model_->Anterior(first))
        return false;
    showLines();
    return true;
}

// A new entry is refused while the current one is unbalanced. A changed entry is saved first, and
// a refused save keeps it on screen.
void TDiario::Nuevo()
{
    if (!oEmpresa->allowsWriting(QStringLiteral("Diario")) || !takeTypedRow())
        return;
    if (!model_->isBalanced())
        return;
    if (model_->lModificado() && !showOutcome(model_->BtnSaveClick(false)))
        return;
    Load(currentDate(), QStringLiteral("??????"));
}

void TDiario::BtnSaveClick(bool reload)
{
    if (!takeTypedRow())
        return;
    // The row just taken may leave unbalanced an entry the button was offered for.
    if (!model_->isBalanced()) {
        MsgStop(books::unbalancedEntryText());
        return;
    }
    // The lines are redrawn even after a refused save, so the grid matches the model either way.
    const bool saved = showOutcome(model_->BtnSaveClick(reload));
    showLines();
    // A refused save leaves the user with the entry, where it was.
    if (reload && saved)
        oFecha->setFocus();
}

// The header is taken first so the deletion hits the entry it names. runAsking lets the model put
// its questions to the user, and the lines are redrawn only when it completes.
void TDiario::Borrar()
{
    if (!oEmpresa->allowsWriting(QStringLiteral("Diario")) || !takeHeader())
        return;
    if (runAsking([this](const Answers& answers) { return model_->Borrar(answers); }).isDone())
        showLines();
}

void TDiario::Copiar()
{
    // Copying needs a finished row, the header's entry with lines, a balanced entry and a company
    // that takes writes.
    if (!takeTypedRow() || !takeHeader() || model_->lines().isEmpty() || !model_->isBalanced()
        || !oEmpresa->allowsWriting(QStringLiteral("Diario")))
        return;
    const std::optional<QDate> target = askCopyTarget(oEmpresa->firstDay(), oEmpresa->lastDay(), this);
    if (!target)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The scope guard puts the cursor back on every way out, including an early return from the
    // copy.
    const auto busy = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    showOutcome(model_->Copiar(*target));
    showLines();
}

void TDiario::Iva()
{
    if (!takeTypedRow() || !takeHeader())
        return;
    // On the row the grid opened, untouched, a new invoice starts there.
    if (oLineas->nNewRecord() != 0) {
        newInvoice();
        return;
    }
    const int line = qMax(0, currentLine());
    if (runAsking([&](const Answers& answers) { return model_->Iva(line, 0, *forms_, answers); }).isDone()) {
        showLines({}, line + 1);
        SetModificado();
    }
}

// "I" in the subaccount cell of a new row starts an invoice there.
void TDiario::newInvoice()
{
    // The line is worked out before CancelEdit, which ends the new-row state nNewRecord reports.
    const int newRecord = oLineas->nNewRecord();
    const int line = editLine(newRecord);
    oLineas->CancelEdit();
    if (runAsking([&](const Answers& answers) { return model_->Iva(line, newRecord, *forms_, answers); }).isDone()) {
        showLines({}, line + 1);
        SetModificado();
    }
}

void TDiario::Cartera()
{
    if (!takeTypedRow() || !takeHeader())
        return;
    const int line = currentLine();
    // A bill needs a current line; a new row or an empty entry gives nothing.
    if (line >= 0 && model_->Cartera(line, *forms_)) {
        showLines({}, line + 1);
        SetModificado();
    }
}

void TDiario::Extracto()
{
    if (!takeTypedRow() || !takeHeader())
        return;
    const int line = currentLine();
    // The statement opens on the current line's subaccount, or with none when there is no current
    // line.
    openStatement(*oEmpresa, line >= 0 ? model_->lines().at(line).Cuenta : QString(), model_->state().fecha);
}

void TDiario::Listado()
{
    runFeature(QStringLiteral("LSTDIARIO"), oEmpresa);
}

void TDiario::BtnBuscarClick()
{
    SearchCriteria c;
    c.desdeFecha = oDesdeFecha->GetDate();
    c.hastaFecha = oHastaFecha->GetDate();
    c.desdeCuenta = oDesdeCuenta->GetValue().toText().trimmed();
    c.hastaCuenta = oHastaCuenta->GetValue().toText().trimmed();
    // Only a non-zero amount sets a bound: 0 to 500 searches with an upper bound of 500 only.
    for (auto [edit, bound] : {std::pair{oDesdeImporte, &c.desdeImporte}, std::pair{oHastaImporte, &c.hastaImporte}}) {
        const Amount a = Amount::fromValue(edit->GetValue());
        if (!a.isZero())
            *bound = a;
    }
    c.empiezaPor = oEmpiezaPor->GetValue().toText().trimmed();
    c.contiene = oContiene->GetValue().toText().trimmed();
    Outcome found;
    // The model gives the Apunte of the line found, which showLines then selects; the grid takes
    // the focus only on a hit.
    const std::optional<QString> apunte = model_->Buscar(c, found);
    showOutcome(found);
    oBtnSiguiente->setEnabled(apunte.has_value());
    showLines(apunte.value_or(QString()));
    if (apunte)
        oLineas->setFocus();
}

void TDiario::BtnSiguienteClick()
{
    // The next search starts after the current line's Apunte, or with an empty one when no line is
    // current.
    const int line = currentLine();
    Outcome found;
    const std::optional<QString> apunte =
        model_->BuscarSiguiente(line >= 0 ? model_->lines().at(line).Apunte : QString(), found);
    showOutcome(found);
    oBtnSiguiente->setEnabled(apunte.has_value());
    if (apunte) {
        showLines(*apunte);
        oLineas->setFocus();
    }
}

// --- Closing and focus ---

bool TDiario::Delete()
{
    if (!takeTypedRow())
        return false;
    if (!model_->isBalanced()) {
        MsgStop(books::unbalancedEntryText());
        return false;
    }
    if (model_->lModificado()) {
        const int answer = prompter().choose(MsgKind::Question,
                                             QStringLiteral("El asiento no ha sido guardado\r\n\r\n¿Desea guardarlo ahora?"),
                                             Caption(), {QStringLiteral("&Sí"), QStringLiteral("&No"), QStringLiteral("&Cancelar")}, 0);
        // The choices are 0 Yes, 1 No and 2 Cancel, with Yes as the default.
        if (answer == 2)
            return false;
        if (answer == 0 && !showOutcome(model_->BtnSaveClick(false)))
            return false;
        // After a save or a No, the flag is cleared so nothing else tries to save this entry while
        // closing.
        model_->setModificado(false);
    }
    // Focus changes during the close no longer reach LineasExit or takeHeader.
    disconnect(qApp, &QApplication::focusChanged, this, &TDiario::focusChanged);
    return TFormFolder::Delete();
}

void TDiario::GetFocus()
{
    // Coming back to the window re-reads the header's entry, unless it holds unsaved changes.
    if (!model_->lModificado())
        Load();
}

bool TDiario::inGrid(const QWidget* widget) const
{
    return widget && (widget == oLineas || oLineas->isAncestorOf(widget));
}

void TDiario::focusChanged(QWidget* previous, QWidget* now)
{
    // Only moves between widgets of this window count; focus going to another window neither saves
    // nor loads.
    if (inGrid(previous) && now && !inGrid(now) && isAncestorOf(now))
        LineasExit();
    // Entering the lines from the header (by a click too) works on the
    // entry the header names.
    else if (inGrid(now) && previous && !inGrid(previous) && isAncestorOf(previous))
        takeHeader();
}

// Leaving the grid saves a balanced entry; an unbalanced one keeps the focus.
// In a company that stopped taking writes the entry stays as typed: the
// save the user asks for says why it is refused.
void TDiario::LineasExit()
{
    if (!model_->isBalanced()) {
        // At once: a key already on its way must not reach the header.
        oLineas->setFocus();
        return;
    }
    if (model_->lModificado() && oEmpresa->ACCEDER(QStringLiteral("Diario"))) {
        showOutcome(model_->BtnSaveClick(true));
        showLines({}, oLineas->nRow());
    }
}

bool TDiario::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    QWidget* focus = QApplication::focusWidget();
    switch (key) {
    case Qt::Key_Escape:
        if (focus == oFecha) {
            Close();
        } else if (model_->isBalanced()) {
            if (model_->lModificado())
                showOutcome(model_->BtnSaveClick(false));
            showLines({}, oLineas->nRow());
            oFecha->setFocus();
        }
        return true;
    case Qt::Key_F5:
        Borrar();
        return true;
    case Qt::Key_F8:
        Copiar();
        return true;
    case Qt::Key_F6:
        Extracto();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Paging between entries works only from the date field; elsewhere the keys go to the
        // widget that has them.
        if (focus != oFecha)
            return false;
        if (key == Qt::Key_PageUp)
            Anterior(ctrl);
        else
            Siguiente(ctrl);
        return true;
    default:
        return false;
    }
}

bool TDiario::GridChar(QChar c)
{
    const int line = currentLine();
    if (line < 0)
        return false;
    switch (c.toUpper().unicode()) {
    // "I" is consumed even on a line that is not an invoice line, so it never reaches the cell.
    case 'I':
        if (model_->lines().at(line).isInvoiceLine())
            Iva();
        return true;
    case 'C':
        Cartera();
        return true;
    // "3" and "5" both toggle the line's 347 mark.
    case '3':
    case '5':
        if (model_->toggle347(line)) {
            showLines({}, line + 1);
            SetModificado();
        }
        return true;
    default:
        return false;
    }
}

bool TDiario::eventFilter(QObject* watched, QEvent* event)
{
    // A date left by a click spells out as one left by a key.
    if (watched == oFecha && event->type() == QEvent::FocusOut)
        FechaExit();
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Typing into the lines of a company that takes no writes says why
        // (the grid's own commands, Insert and Delete, say it themselves).
        const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint();
        // This call only shows why typing is refused; the key itself still goes on.
        if (watched == oLineas && typing)
            oEmpresa->allowsTyping(QStringLiteral("Diario"));
        const bool leaving = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                             key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A number that names no entry keeps the key, and with it the focus, in the field.
        if (watched == oAsiento && leaving && !AsientoExit())
            return true;
        if (watched == oFecha && leaving)
            FechaExit();
        auto* editor = dynamic_cast<TBrowseEdit*>(watched);
        // Backtab passes true as validCell's second argument, which ValidCuenta hands on to the
        // model's subaccount check.
        if (editor && leaving && editor->isVisible() && !validCell(*editor, key->key() == Qt::Key_Backtab))
            return true;
        // "I" typed in the subaccount cell of a new row starts an invoice instead of being typed.
        if (editor && editor->column() == colCuenta && oLineas->nNewRecord() != 0 &&
            key->text().compare(QLatin1String("I"), Qt::CaseInsensitive) == 0) {
            newInvoice();
            return true;
        }
        // Keys in the header go to the form shortcuts first, then to WMKeyDown.
        if (watched == oFecha || watched == oAsiento)
            if (FormKeyDown(key->key(), key->modifiers()) || WMKeyDown(key->key(), key->modifiers()))
                return true;
    }
    return TFormFolder::eventFilter(watched, event);
}

// --- Grid handlers ---

int TDiario::currentLine() const
{
    const int row = oLineas->nNewRecord() ? 0 : oLineas->dataRow(oLineas->nRow());
    return row > 0 && row <= model_->lineCount() ? row - 1 : -1;
}

// 1 appends (the line index one past the last line), 2 inserts (the grid's new row position minus
// one), anything else edits the current line.
int TDiario::editLine(int newRecord) const
{
    if (newRecord == 1)
        return model_->lineCount();
    if (newRecord == 2)
        return oLineas->newRowAt() - 1;
    return currentLine();
}

Value TDiario::EditLin(int newRecord)
{
    const int line = editLine(newRecord);
    const bool ctrl = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    Outcome invoice;
    // Ctrl held as the edit starts is passed to the model; the model also answers whether the edit
    // is refused, handled or goes ahead.
    switch (model_->EditLin(line, newRecord == 2, ctrl, *forms_, &invoice)) {
    case EntryModel::EditAnswer::Refuse:
        return Value(0);
    case EntryModel::EditAnswer::Handled: {
        bool first = true;
        // The first call replays the outcome the model already got from the invoice form; the
        // calls that follow, with the user's answers, run Iva again.
        runAsking([&](const Answers& answers) {
            return std::exchange(first, false) ? invoice : model_->Iva(line, 0, *forms_, answers);
        });
        showLines({}, line + 1);
        SetModificado();
        return Value(2);
    }
    case EntryModel::EditAnswer::Edit:
        break;
    }
    return {};
}

LineCells TDiario::editCells() const
{
    // The fields follow LineCells' order; comparing against editStart_ tells whether anything was
    // typed.
    return {oLineas->editValue(colCuenta).toText().trimmed(), oLineas->editValue(colDH).toText().trimmed(),
            oLineas->editValue(colConcepto).toText().trimmed(), Amount::fromValue(oLineas->editValue(colDebe)),
            Amount::fromValue(oLineas->editValue(colHaber)), oLineas->editValue(col347).toText(),
            oLineas->editValue(colPunteo).toText()};
}

void TDiario::loadEditCells(const LineCells& cells)
{
    const std::pair<int, Value> values[] = {{colCuenta, Value(cells.cuenta)}, {colDH, Value(cells.dh)},
                                            {colConcepto, Value(cells.concepto)}, {colDebe, cells.debe.toValue()},
                                            {colHaber, cells.haber.toValue()}, {col347, Value(cells.ctrl347)},
                                            {colPunteo, Value(cells.punteo)}};
    for (const auto& [column, value] : values) {
        oLineas->setEditValue(column, value);
        if (TBrowseEdit* editor = oLineas->oEdit(column))
            editor->Load(value, column == col347 ? QStringLiteral("!") : oLineas->column(column)->cPicture);
    }
    // Only the amount cell of the line's side can be edited.
    const bool debe = parseSide(cells.dh) == Side::Debit;
    oLineas->oEdit(colDebe)->setEnabled(debe);
    oLineas->oEdit(colHaber)->setEnabled(!debe);
}

void TDiario::LineasEditing(int newRecord)
{
    loadEditCells(model_->LineasEditing(editLine(newRecord), newRecord != 0));
    // The snapshot is taken after the model's proposed values are loaded, so an untouched row
    // counts as nothing typed.
    editStart_ = editCells();
}

bool TDiario::takeTypedRow()
{
    // Nothing to take with no row in edit, a save already running, or cells unchanged since
    // editing began.
    if (oLineas->nEditRow() == 0 || oLineas->lSaving() || editCells() == editStart_)
        return true;
    for (int column = 1; column <= oLineas->nColumns(); ++column) {
        TBrowseEdit* editor = oLineas->oEdit(column);
        if (!editor || editor->isHidden() || !editor->isEnabled())
            continue;
        // A concept code is replaced by its text, which is then taken.
        if (!validCell(*editor, false) && !(column == colConcepto && validCell(*editor, false))) {
            MsgStop(QStringLiteral("Antes de continuar, termine la línea que está escribiendo (revise «%1») o pulse "
                                   "Esc para descartarla.")
                        .arg(oLineas->column(column)->cTitle().join(u' ')));
            editor->setFocus();
            return false;
        }
    }
    // While this flag is set, SaveLin records the saved row in takenRow_ instead of deferring its
    // display; showEntry then selects that row.
    takingTypedRow_ = true;
    takenRow_ = 0;
    oLineas->Save(true);
    takingTypedRow_ = false;
    if (takenRow_ > 0)
        showEntry({}, takenRow_);
    return true;
}

Value TDiario::SaveLin(int newRecord)
{
    // A row left by a click on another row has not had its subaccount
    // checked as a key leaving the cell would: without one that exists it
    // is not kept (the row the grid proposes next has none yet).
    LineCells cells = editCells();
    // ValidCuenta may rewrite the code, so it is checked on a copy of the cells.
    cells.cuenta = cells.cuenta.trimmed();
    if (!model_->ValidCuenta(cells.cuenta, false).accepted)
        return Value(0);
    const int line = editLine(newRecord);
    if (!model_->SaveLin(line, newRecord, cells))
        return Value(0);
    const int row = newRecord == 1 ? model_->lineCount() : line + 1;
    SetModificado();
    fillGrid();
    // A row taken for a command is shown at once, and no next row opens.
    if (takingTypedRow_) {
        takenRow_ = row;
        return Value(2);
    }
    // The grid finishes its save first (reading the lines filled here); then
    // the row is shown and, after an append, the next new row opens.
    QTimer::singleShot(0, this, [this, row, newRecord] {
        showEntry({}, row);
        // Down opens the next new row only after an append and only while the grid has the focus.
        if (newRecord == 1 && oLineas->isGridFocused()) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(oLineas, &down);
        }
    });
    return Value(2);
}

Value TDiario::BorraLin()
{
    // The model removes the line, asking through runAsking; the grid is refilled here and gets
    // false back.
    const int line = currentLine();
    if (line < 0
        || !runAsking([&](const Answers& answers) { return model_->BorraLin(line, *forms_, answers); }).isDone())
        return {};
    showLines({}, line + 1);
    SetModificado();
    if (model_->lines().isEmpty())
        QTimer::singleShot(0, this, [this] { Nuevo(); });
    return Value(false);
}

bool TDiario::validCell(TBrowseEdit& editor, bool backwards)
{
    switch (editor.column()) {
    case colCuenta:
        return ValidCuenta(editor, backwards);
    case colConcepto:
        return ValidConcepto(editor);
    case colDH:
    case colDebe:
    case colHaber:
        return ValidLinea(editor.column() == colDH);
    case col347: {
        const QString mark = editor.value().toText().trimmed();
        // A 347 mark is accepted when empty or found within the allowed set.
        return mark.isEmpty() || QStringLiteral("S35N-").contains(mark);
    }
    case colPunteo: {
        const QString tick = editor.value().toText().trimmed();
        // A tick is empty or a single letter from A to Z.
        return tick.isEmpty() || (tick.size() == 1 && tick.at(0) >= QLatin1Char('A') && tick.at(0) <= QLatin1Char('Z'));
    }
    default:
        return true;
    }
}

// The title shows the model's answer even when the subaccount is refused.
bool TDiario::ValidCuenta(TBrowseEdit& editor, bool toSaveButton)
{
    QString code = editor.value().toText().trimmed();
    const EntryModel::CuentaCheck check = model_->ValidCuenta(code, toSaveButton);
    oTitulo->setText(check.titulo);
    if (!check.accepted)
        return false;
    // The code as the model left it is loaded back into both the editor and the grid's edit value.
    editor.Load(Value(code), kCuentaPicture);
    oLineas->setEditValue(colCuenta, Value(code));
    // The nature gives the side only to a line without an amount yet: a
    // line whose subaccount is confirmed again keeps its side.
    LineCells cells = editCells();
    if (!check.dh.isEmpty() && cells.debe.isZero() && cells.haber.isZero()) {
        cells.dh = check.dh;
        EntryModel::ValidLinea(cells);
        loadEditCells(cells);
    }
    return true;
}

bool TDiario::ValidConcepto(TBrowseEdit& editor)
{
    QString text = editor.value().toText();
    bool replaced = false;
    const bool accepted = model_->ValidConcepto(text, replaced);
    if (replaced) {
        editor.Load(Value(text), QStringLiteral("@K"));
        oLineas->setEditValue(colConcepto, Value(text));
        editor.setCursorPosition(int(text.size()));
        // A code swapped for its text keeps the focus in the cell with the cursor at the end; the
        // next attempt to leave accepts the text.
        return false;
    }
    return accepted;
}

bool TDiario::ValidLinea(bool leavingDH)
{
    LineCells cells = editCells();
    const bool accepted = EntryModel::ValidLinea(cells);
    // A rejected line keeps the focus only when leaving D/H; from an amount cell, the cells as the
    // model corrected them are loaded and the focus moves on.
    if (!accepted && leavingDH)
        return false;
    loadEditCells(cells);
    return true;
}

TDiario* DIARIO(TEMPRESA* company, const QDate& fecha, const QString& asiento, const QString& apunte)
{
    TDiario* window = openListWindow<TDiario>(company);
    // An invalid date leaves the window on whatever entry it was showing.
    if (window && fecha.isValid())
        window->Load(fecha, asiento, apunte);
    return window;
}

}  // namespace lodrix
