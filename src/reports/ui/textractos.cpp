/*
 * Implements the statement window as a page of the main folder: a header with the subaccount,
 * dates and tick filter, a grid of the statement's lines, and a footer of totals that follows the
 * grid's amount columns. request() gathers the header into a StatementRequest, and Load() passes
 * it to loadStatement, keeps the result in statement_ and the request in listed_, then rebuilds
 * the grid and totals from statement_. Edits of the 347 mark and the tick go through SaveLin or
 * LineasKeyDown straight to the database, and the grid is then rebuilt from the changed lines.
 * Focus changes and the key filter on the code field decide when the statement is read again.
 */
#include "reports/ui/textractos.h"

#include "accounts/ui/lookups.h"
#include "accounts/validcta.h"
#include "core/empresa.h"
#include "core/features.h"
#include "core/pictures.h"
#include "core/sqlerrorhook.h"
#include "core/ui/displayscale.h"
#include "core/ui/tcontrols.h"
#include "grid/tbrowseedit.h"
#include "grid/teditbrowse.h"
#include "journal/ui/tdiario.h"
#include "listwindow/mainfolder.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/picture.h"
#include "reports/statementedit.h"
#include "reports/statementlisting.h"
#include "reports/ui/reportdialog.h"
#include "reports/ui/tlstextracto.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace lodrix {

namespace {

const QString kBalancePicture = QStringLiteral("@E 999,999,999.99");

// Formats with the two-decimal picture and trims the blanks the picture pads with, so each label
// aligns the number itself.
QString balanceText(Amount amount)
{
    return TRANSFORM(amount.toValue(), kBalancePicture).trimmed();
}

// The edit pads the filter with blanks; a blank alone still asks for the
// unticked lines.
QString tickFilterText(const QString& typed)
{
    QString filter = typed;
    while (filter.endsWith(u' '))
        filter.chop(1);
    // Examples: "A   " gives "A", "   " gives a single " ", and "" stays "".
    return filter.isEmpty() && !typed.isEmpty() ? QStringLiteral(" ") : filter;
}

}  // namespace

TExtractos::TExtractos(TNewFolder* folder, TEMPRESA* empresa) : TFormFolder(folder, empresa, QStringLiteral("TExtractos"))
{
    cIcon = QStringLiteral("Extractos");
}

void TExtractos::New()
{
    TFormFolder::New();
    // The grid's handlers need oLineas, so they are bound after the base New and before the
    // columns are arranged.
    bindGridEvents();
    ArrangeColumns();
    // The columns have just been widened to the font: the totals follow.
    placeFooter();
    // eventFilter acts only on key presses of the code field itself, so the grid's events pass on
    // to TFormFolder::eventFilter.
    oLineas->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* previous, QWidget* now) {
        // Entering the grid shows the statement of the fields as they are.
        const auto inGrid = [this](const QWidget* w) { return w && (w == oLineas || oLineas->isAncestorOf(w)); };
        // A null previous widget does not reload. Neither does focus moving between widgets inside
        // the grid.
        if (inGrid(now) && !inGrid(previous) && previous)
            Load();
        else if (now && (previous == oCuenta || previous == oDesdeFecha || previous == oHastaFecha || previous == oPunteo))
            listWhenReady();
    });
    Select();
    // Opened without a subaccount, the window waits for one: the code takes
    // what is typed.
    oCuenta->setFocus();
}

void TExtractos::CreateForm()
{
    setWindowTitle(QStringLiteral("Extractos"));
    XHtmlHelp = QStringLiteral("Extractos");
    createHeader();
    createGrid();
    createFooter();
}

void TExtractos::createHeader()
{
    auto* header = new QWidget(this);
    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(6, 4, 6, 4);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    rows->addLayout(first);
    rows->addLayout(second);
    oCuenta = new TEditBtn(header, QStringLiteral("@K ##########"), Value::Type::Text, 10);
    oCuenta->bAction = [this] {
        // Only when BUSCASUBCUENTA returns true are the title and nature refreshed and the
        // statement listed.
        if (BUSCASUBCUENTA(*oCuenta, oEmpresa)) {
            CuentaExit();
            listWhenReady();
        }
    };
    oTitulo = new QLabel(header);
    oDesdeFecha = new TDateEdit(header);
    oHastaFecha = new TDateEdit(header);
    // Today, unless it lies outside the company's year (a next year's company
    // made before that year starts, or a past year): then the year's last day.
    const QDate today = currentDate();
    // Example: for a company whose year ended before today, the end date becomes its last day.
    // Without a company or a valid last day, today is used.
    const bool outside = oEmpresa && oEmpresa->lastDay().isValid() && !oEmpresa->inFiscalYear(today);
    oHastaFecha->SetDate(outside ? oEmpresa->lastDay() : today);
    oPunteo = new TMaskEdit(header, QStringLiteral("@! XXXXXXXXXX"), Value::Type::Text, 10);
    oPunteo->SetValue(Value(QStringLiteral("*")));
    oSaldoAnterior = new QLabel(header);
    oSaldoAnterior->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    oSaldoAnterior->setMinimumWidth(scaledSize(90));
    first->addWidget(new QLabel(QStringLiteral("Cuenta"), header));
    first->addWidget(oCuenta);
    first->addWidget(oTitulo, 1);
    // Each caption is paired with its control, so the second row reads label then field four
    // times; the stretch after them keeps them at the left.
    for (const auto& [caption, control] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Desde fecha", oDesdeFecha}, {"Hasta  fecha", oHastaFecha}, {"Punteo", oPunteo},
             {"Saldo anterior", oSaldoAnterior}}) {
        second->addWidget(new QLabel(QString::fromUtf8(caption), header));
        second->addWidget(control);
    }
    second->addStretch(1);
    oCuenta->installEventFilter(this);
    // editingFinished also runs CuentaExit, so the title follows the code when the field is left
    // by the mouse too, not only by Tab or Enter in eventFilter.
    connect(oCuenta, &QLineEdit::editingFinished, this, [this] { CuentaExit(); });
    pageLayout()->addWidget(header);
}

void TExtractos::createGrid()
{
    oLineas = new TEditBrowse(this, displayScale());
    oLineas->lCanAppend = false;
    oLineas->lCanInsert = false;
    oLineas->lCanDelete = false;
    oLineas->lAllowColSizing = true;
    oLineas->AddImage(QStringLiteral("Marca"));
    // Each column shows the cell of the same number in the rows that fillGrid builds, which follow
    // the order of the Column enum.
    auto add = [this](int cell, const char* picture, const char* title, int width, bool editable) {
        TEditBrwCol* c = oLineas->AddCol(Value(cell), QString::fromUtf8(picture), QString::fromUtf8(title), width);
        c->lEditable = editable;
        return c;
    };
    add(colFecha, "99/99/9999", "Fecha", 68, false)->nSort = bsASCENDING;
    add(colAsiento, "", "Asiento", 47, false);
    add(colConcepto, "", "Concepto", 280, false);
    add(colDebe, "@EZ ###,###,###.##", "Debe", 84, false)->nAlignment = taRIGHT;
    add(colHaber, "@EZ ###,###,###.##", "Haber", 84, false)->nAlignment = taRIGHT;
    add(colSaldo, "@E ###,###,###.##", "Saldo", 84, false)->nAlignment = taRIGHT;
    // Only the 347 and tick columns are editable; the 347 column is drawn as an image.
    TEditBrwCol* mark = add(col347, "!", "347", 26, true);
    mark->lImage = true;
    mark->nAlignment = taCENTER;
    add(colPunteo, "!", "P.", 20, true)->nAlignment = taCENTER;
    pageLayout()->addWidget(oLineas, 1);
}

void TExtractos::createFooter()
{
    footer_ = new QWidget(this);
    // 42 scaled pixels hold a row of 20 for the debit and credit totals and the row below it,
    // where showTotals moves the balance.
    footer_->setFixedHeight(scaledSize(42));
    oDebe = new QLabel(footer_);
    oHaber = new QLabel(footer_);
    oSaldo = new QLabel(footer_);
    for (QLabel* total : {oDebe, oHaber, oSaldo})
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    oSaldo->setStyleSheet(QStringLiteral("color: red"));
    auto* caption = new QLabel(QStringLiteral("Saldo a la fecha"), footer_);
    caption->setGeometry(scaledSize(6), 0, scaledSize(200), scaledSize(20));
    pageLayout()->addWidget(footer_);
    // The totals follow the amount columns as the grid lays them out, sizes
    // and scrolls them.
    oLineas->followColumns(*footer_, [this] { placeFooter(); });
}

// The totals sit under the debit and credit columns wherever the grid puts
// them (its columns widen to the font), in the cells' font and margins; the
// balance under one of them, by its sign.
void TExtractos::placeFooter()
{
    // Returns when the labels or the grid do not exist yet, since followColumns and the deferred
    // timer can call this at any time.
    if (!oDebe || !oLineas)
        return;
    const int h = scaledSize(20);
    oLineas->placeUnderColumns(*footer_, {{oDebe, int(colDebe)}, {oHaber, int(colHaber)}}, h);
    // placeUnderColumns places only the debit and credit labels, so the balance gets just the
    // grid's font here; showTotals then sets its position.
    oSaldo->setFont(oLineas->font());
    showTotals();
}

void TExtractos::bindGridEvents()
{
    // When ACCEDER refuses "Extractos", the grid's editing is turned off, so neither the 347 mark
    // nor the tick can be saved from it.
    if (!oEmpresa->ACCEDER(QStringLiteral("Extractos")))
        oLineas->lCanEdit = false;
    oLineas->OnEditing = [this](XEditBrowse&, int) { LineasEditing(); };
    oLineas->OnColSizing = [this](XEditBrowse&, int, int) {
        // After the grid has taken the new width.
        QTimer::singleShot(0, this, [this] { placeFooter(); });
    };
    oLineas->OnSave = [this](XEditBrowse&, int) { return SaveLin(); };
    oLineas->lKeyDownPreview = true;
    oLineas->OnKeyDown = [this](XEditBrowse&, int key, int) { return LineasKeyDown(key); };
}

void TExtractos::UpdateTasks()
{
    const QList<TaskItem> own = {
        {QStringLiteral("Subcuenta anterior"), kPicStatements, [this] { Anterior(false); }},
        {QStringLiteral("Subcuenta siguiente"), kPicStatements, [this] { Siguiente(false); }},
        {},
        {QStringLiteral("Ver asiento"), kPicEdit, [this] { VerDiario(); }},
        {},
        {QStringLiteral("Listado"), kPicListing, [this] { Listado(); }},
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    const QList<TaskItem> related = {
        featureTask(QStringLiteral("Cuentas"), kPicAccounts, QStringLiteral("CUENTAS"), oEmpresa),
        featureTask(QStringLiteral("Subcuentas"), kPicSubaccounts, QStringLiteral("SUBCUENTAS"), oEmpresa),
        featureTask(QStringLiteral("Diario"), kPicListing, QStringLiteral("DIARIO"), oEmpresa),
    };
    ShowTasks(own, related);
}

void TExtractos::GetFocus()
{
    // Every time the page gets focus, the statement is read again from the database with the
    // fields as they are.
    Load();
}

StatementRequest TExtractos::request() const
{
    StatementRequest r;
    r.cuenta = oCuenta->GetValue().toText().trimmed();
    r.from = oDesdeFecha->GetDate();
    r.to = oHastaFecha->GetDate();
    // The raw text is used rather than the value, so tickFilterText can tell a field holding only
    // blanks from an empty one.
    r.punteo = tickFilterText(oPunteo->text());
    return r;
}

void TExtractos::CuentaExit()
{
    QString code = oCuenta->GetValue().toText().trimmed();
    // The code left by VALID_CTA is written back to the field and is the one that is looked up.
    VALID_CTA(code);
    oCuenta->SetValue(Value(code));
    try {
        const SubaccountInfo info = subaccountInfo(*oEmpresa->database(), code);
        oTitulo->setText(info.titulo);
        cTipo = info.tipo;
    } catch (const Error& e) {
        // If the lookup fails, the title and cTipo keep their previous values.
        reportSqlError(e);
    }
}

bool TExtractos::Load(const QString& code, const QDate& from, const QDate& to)
{
    if (!code.isEmpty()) {
        oCuenta->SetValue(Value(code));
        CuentaExit();
    }
    // A date not given leaves its field as it is.
    if (from.isValid())
        oDesdeFecha->SetDate(from);
    if (to.isValid())
        oHastaFecha->SetDate(to);
    return Load();
}

// The statement lists as soon as the header names a subaccount, and again
// when a field left changed what it asks for; the grid need not be reached.
void TExtractos::listWhenReady()
{
    const StatementRequest r = request();
    // Example: the same code and dates with a tick filter changed from "*" to "A" count as
    // different, so the statement is reloaded.
    const bool same = r.cuenta == listed_.cuenta && r.from == listed_.from && r.to == listed_.to && r.punteo == listed_.punteo;
    // An empty title means the code matched no subaccount, so nothing is listed.
    if (!oTitulo->text().isEmpty() && !same)
        Load();
}

bool TExtractos::Load()
{
    // A call made while a load is running returns the current answer without reading again. The
    // scope guard clears the flag on every exit, including when an exception leaves the method.
    if (loading_)
        return !statement_.lines.isEmpty();
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    const int row = oLineas->nRow();
    listed_ = request();
    try {
        statement_ = loadStatement(*oEmpresa->database(), listed_);
        cTipo = statement_.tipo;
    } catch (const Error& e) {
        reportSqlError(e);
        // After a failed read the statement is emptied, so the grid and totals show nothing
        // instead of the previous subaccount.
        statement_ = AccountStatement();
    }
    fillGrid();
    oLineas->Reload();
    if (!statement_.lines.isEmpty())
        oLineas->GoTo(qBound(1, row, int(statement_.lines.size())));
    showTotals();
    return !statement_.lines.isEmpty();
}

void TExtractos::fillGrid()
{
    GridRows rows;
    rows.reserve(statement_.lines.size());
    for (const StatementLine& l : statement_.lines)
        rows << GridRow{Value(l.fecha),  Value(l.asiento),     Value(l.concepto),          l.debe.toValue(),
                        l.haber.toValue(), l.saldo.toValue(), Value(l.ctrl347 ? 1 : 0), Value(l.punteo)};
    oLineas->SetData(rows);
}

void TExtractos::showTotals()
{
    const AccountStatement& s = statement_;
    oSaldoAnterior->setText(balanceText(s.saldoAnterior()));
    oDebe->setText(balanceText(s.debe));
    oHaber->setText(balanceText(s.haber));
    const Amount saldo = s.footerBalance();
    oSaldo->setText(balanceText(saldo.abs()));
    // The balance is shown without its sign and placed by the sign instead: a balance of -150
    // shows 150 one row below the credit total, and a positive one goes under the debit total.
    const QRect under = saldo < Amount() ? oHaber->geometry() : oDebe->geometry();
    oSaldo->setGeometry(under.translated(0, under.height()));
}

bool TExtractos::neighbour(Direction direction, bool outermost)
{
    QString code;
    try {
        // outermost carries Siguiente's "last" and Anterior's "first", so it asks for the last or
        // first subaccount instead of the adjacent one.
        code = neighbourSubaccount(*oEmpresa->database(), request(), direction, outermost);
    } catch (const Error& e) {
        reportSqlError(e);
        return false;
    }
    // An empty code means there is no subaccount in that direction; the window stays as it is and
    // false is returned.
    if (code.isEmpty())
        return false;
    oCuenta->SetValue(Value(code));
    CuentaExit();
    Load();
    return true;
}

bool TExtractos::Siguiente(bool last)
{
    return neighbour(Direction::Next, last);
}

bool TExtractos::Anterior(bool first)
{
    return neighbour(Direction::Previous, first);
}

int TExtractos::currentLine() const
{
    const int row = oLineas->dataRow(oLineas->nRow());
    // dataRow turns the grid's row into a 1-based row of its data; anything outside 1 to the
    // number of lines counts as no line.
    return row > 0 && row <= statement_.lines.size() ? row - 1 : -1;
}

void TExtractos::VerDiario()
{
    const int line = currentLine();
    if (line < 0)
        return;
    const StatementLine& l = statement_.lines.at(line);
    DIARIO(oEmpresa, l.fecha, l.asiento, l.apunte);
}

void TExtractos::LineasEditing()
{
    const int line = currentLine();
    if (line < 0)
        return;
    // The editor is loaded with "S" or a blank for the stored flag, so the edit starts from the
    // line's real mark and not from the grid's 1 or 0.
    const Value mark(statement_.lines.at(line).ctrl347 ? QStringLiteral("S") : QStringLiteral(" "));
    oLineas->setEditValue(col347, mark);
    if (TBrowseEdit* editor = oLineas->oEdit(col347))
        editor->Load(mark, QStringLiteral("!"));
}

Value TExtractos::SaveLin()
{
    const int line = currentLine();
    // With no line, or a mark that isValid347Entry rejects, kAnswerRefused is returned and nothing
    // is written.
    if (line < 0)
        return Value(kAnswerRefused);
    const QString mark = oLineas->editValue(col347).toText().trimmed();
    if (!isValid347Entry(mark))
        return Value(kAnswerRefused);
    StatementLine& l = statement_.lines[line];
    try {
        // The line is passed as a non-const reference into statement_. The grid is rebuilt from
        // statement_ afterwards, even when the save raised an error.
        saveStatementLine(*oEmpresa, l, mark, oLineas->editValue(colPunteo).toText());
    } catch (const Error& e) {
        reportSqlError(e);
    }
    fillGrid();
    return Value(kAnswerHandled);
}

// Keys "3" and "5" flip the 347 mark of the line at once; the window's
// keys come before the grid's own.
Value TExtractos::LineasKeyDown(int key)
{
    // While a row is being edited, an empty Value leaves every key to the grid's editor.
    // Value(true) marks a key as handled.
    if (oLineas->nEditRow() != 0)
        return {};
    if (key != Qt::Key_3 && key != Qt::Key_5)
        return FormKeyDown(key, QGuiApplication::keyboardModifiers()) ? Value(true) : Value();
    const int line = currentLine();
    // With no line, "3" and "5" are still consumed, so the grid never receives them.
    if (line < 0)
        return Value(true);
    try {
        // The grid is redrawn only when toggleCtrl347 returns true.
        if (toggleCtrl347(*oEmpresa, statement_.lines[line])) {
            fillGrid();
            oLineas->Refresh();
        }
    } catch (const Error& e) {
        reportSqlError(e);
    }
    return Value(true);
}

bool TExtractos::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool inCode = QApplication::focusWidget() == oCuenta;
    switch (key) {
    case Qt::Key_Escape:
        // Escape closes the window from the code field. Anywhere else it returns to the code field
        // and reloads the statement.
        if (inCode) {
            Close();
        } else {
            oCuenta->setFocus();
            Load();
        }
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Page keys move between subaccounts only from the code field; with Ctrl they go to the
        // first or last subaccount.
        if (!inCode)
            return false;
        if (key == Qt::Key_PageUp)
            Anterior(ctrl);
        else
            Siguiente(ctrl);
        return true;
    case Qt::Key_F4:
        // F4 opens the journal at the current line, except from the code field or with Ctrl.
        if (inCode || ctrl)
            return false;
        VerDiario();
        return true;
    default:
        return false;
    }
}

bool TExtractos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == oCuenta && FormKeyDown(key->key(), key->modifiers()))
            return true;
        // Tab and Enter lead to the next control of the header: a code with
        // no subaccount keeps the focus there.
        const bool forward = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == oCuenta && forward) {
            // CuentaExit runs before the focus moves, so the title checked next matches the code
            // just typed.
            CuentaExit();
            if (oTitulo->text().isEmpty())
                return true;
        }
    }
    return TFormFolder::eventFilter(watched, event);
}

void TExtractos::Listado()
{
    if (statement_.lines.isEmpty()) {
        // With no lines shown, the separate statement listing dialog is opened instead.
        LSTEXTRACTO(oEmpresa, false);
        return;
    }
    // The listing writes from a copy of the statement taken at this point.
    const AccountStatement s = statement_;
    runReportListing(*oEmpresa, statementListingTitle(oDesdeFecha->GetDate(), oHastaFecha->GetDate()), {},
                     [&s](ListingSink& sink, Progress& progress, const std::function<bool()>&) {
                         writeStatementListing(sink, s, progress);
                     });
}

TExtractos* EXTRACTOS(TEMPRESA* company)
{
    return openListWindow<TExtractos>(company);
}

TExtractos* EXTRACTOS(TEMPRESA* company, const QString& code, const QDate& from, const QDate& to)
{
    TExtractos* window = openListWindow<TExtractos>(company);
    // If openListWindow returns null, nothing is loaded and null is passed on.
    if (!window)
        return nullptr;
    window->Load(code, from, to);
    window->oLineas->setFocus();
    return window;
}

}  // namespace lodrix
