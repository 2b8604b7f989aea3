/*
 * Implements the list-window page. New builds the subclass's controls, adds the company band, puts
 * the page into the tab container and hooks the grid's edit and delete callbacks to Edit and
 * Borrar. BindGrid shows oTable and applies the company's write rights; ArrangeColumns fits the
 * columns and then restores stored widths, and Delete saves them back before removing the page.
 * Keys go first to FormKeyDown, then to WMKeyDown, then to the Enter rule. Edit opens one record
 * form at a time and then repositions oTable, closing the window when the list is empty.
 */
#include "listwindow/tformfolder.h"

#include "core/compararcampos.h"
#include "core/ui/displayscale.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/ui/help.h"
#include "core/ui/programwindows.h"
#include "core/ui/recordforms.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "core/ui/tstdform.h"
#include "grid/teditbrowse.h"
#include "listwindow/gridwidths.h"
#include "listwindow/tnewfolder.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

QString columnTitle(const TEditBrwCol& column)
{
    // The key a column's stored width goes under: its title lines joined by single spaces.
    return column.cTitle().join(QLatin1Char(' '));
}

}  // namespace

TFormFolder::TFormFolder(TNewFolder* folder, TEMPRESA* empresa, const QString& className)
    : oEmpresa(empresa), folder_(folder), className_(className), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

TFormFolder::~TFormFolder()
{
    // The grid shows oTable in place: it goes first.
    delete oLineas;
    oLineas = nullptr;
}

void TFormFolder::New()
{
    // The icon defaults to the class name without its first letter, e.g. "TClientes" gives
    // "Clientes".
    if (cIcon.isEmpty())
        cIcon = className_.mid(1);
    CreateForm();
    if (oBusqueda)
        oBusqueda->hide();
    if (oEmpresa) {
        addCompanyBand();
        setToolTip(Caption() + QStringLiteral(":  ") + oEmpresa->code() + QStringLiteral(" - ") + oEmpresa->name());
    }
    // This runs after CreateForm, so a caption set there also becomes the default help topic and
    // the tab's text.
    if (XHtmlHelp.isEmpty())
        XHtmlHelp = Caption();
    setHelpTopic(this, XHtmlHelp);
    folder_->addTab(this, Caption());
    folder_->setTabToolTip(folder_->indexOf(this), toolTip());
    folder_->setVisible(true);
    UpdateTasks();
    if (oLineas) {
        oLineas->OnEdit = [this](XEditBrowse& grid, int newRecord) { return Edit(grid, newRecord); };
        oLineas->OnDelete = [this](XEditBrowse& grid) { return Borrar(&grid); };
    }
}

void TFormFolder::addCompanyBand()
{
    oStatusBar = new QFrame(this);
    oStatusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    oStatusBar->setFixedHeight(18);
    auto* band = new QHBoxLayout(oStatusBar);
    band->setContentsMargins(4, 0, 4, 0);
    // Qt shows "&" as it is in a label without a buddy: the name goes in unchanged.
    companyLabel_ = new QLabel(oStatusBar);
    companyLabel_->setTextFormat(Qt::PlainText);
    refreshCompanyLabel();
    band->addWidget(companyLabel_);
    layout_->addWidget(oStatusBar);
}

// The company may turn read-only (or get its name) after the page opened.
void TFormFolder::refreshCompanyLabel()
{
    if (companyLabel_ && oEmpresa)
        companyLabel_->setText(oEmpresa->code() + QStringLiteral("  -  ") + oEmpresa->name() + readOnlyMark(*oEmpresa));
}

void TFormFolder::ShowTasks(const QList<TaskItem>& own, const QList<TaskItem>& related, const QString& title)
{
    TaskPanel* panel = taskPanel();
    if (!panel)
        return;
    panel->setGroup(1, title.isEmpty() ? Caption() : title, own);
    panel->setGroup(2, QStringLiteral("Otras tareas"), related);
    panel->setGroupVisible(1, true);
    panel->setGroupVisible(2, true);
    panel->setGroupExpanded(3, false);
}

void TFormFolder::BindGrid()
{
    if (!oLineas)
        return;
    // The grid only borrows the dataset; oTable keeps owning it.
    oLineas->SetTable(oTable.get());
    oLineas->installEventFilter(this);
    // A list inserts where it appends: Insert opens a new record as moving
    // past the last row does.
    oLineas->lCanInsert = oLineas->lCanAppend;
    sayWhyGridChangesAreRefused();
    // This lock must follow the copy to lCanInsert above, or Insert would stay enabled.
    if (oEmpresa && !oEmpresa->ACCEDER()) {
        oLineas->lCanAppend = false;
        oLineas->lCanInsert = false;
        oLineas->lCanDelete = false;
    }
}

void TFormFolder::sayWhyGridChangesAreRefused()
{
    // Without a company every change is allowed; with one, allowsWriting decides at each attempt.
    if (oLineas)
        oLineas->OnChangeAllowed = [this](XEditBrowse&) { return !oEmpresa || oEmpresa->allowsWriting(); };
}

void TFormFolder::ArrangeColumns()
{
    if (!oLineas)
        return;
    // The widths given for the desktop's old font cut some titles ("Código"
    // beside its sort mark).
    oLineas->FitColumns();
    const QHash<QString, int> widths = storedColumnWidths(Caption(), displayScale());
    // Nothing is stored, or SaveGrids is off: the fitted widths stand.
    if (widths.isEmpty())
        return;
    // Columns are matched by joined title; unmatched columns keep their fitted width.
    for (TEditBrwCol* column : oLineas->aColumns()) {
        const auto it = widths.constFind(columnTitle(*column));
        if (it != widths.constEnd())
            column->nWidth = *it;
    }
    oLineas->Refresh();
}

void TFormFolder::saveColumnWidths()
{
    if (!oLineas)
        return;
    QList<ColumnWidth> widths;
    for (const TEditBrwCol* column : oLineas->aColumns())
        widths << ColumnWidth{columnTitle(*column), column->nWidth};
    // The widths are converted to scale 100; the result is ignored, so a refused store leaves the
    // registry unchanged.
    storeColumnWidths(Caption(), widths, displayScale());
}

bool TFormFolder::Delete()
{
    // closed_ makes a second Delete, such as Close on a page already deleted, a no-op that returns
    // true.
    if (closed_)
        return true;
    // The widths are saved before the page is taken down, while the grid still has its columns.
    saveColumnWidths();
    closed_ = true;
    const int index = folder_->indexOf(this);
    if (index >= 0)
        folder_->removeTab(index);
    // deleteLater is used because Delete can be reached from this window's own key handler
    // (Ctrl+F4) while that handler is still running.
    deleteLater();
    return true;
}

bool TFormFolder::Close()
{
    if (!Delete())
        return false;
    if (QWidget* main = OPRINCIPAL())
        main->setFocus();
    return true;
}

void TFormFolder::Select()
{
    folder_->setCurrentWidget(this);
}

QFont TFormFolder::GetFont() const
{
    return OPRINCIPAL() ? OPRINCIPAL()->font() : QApplication::font();
}

bool TFormFolder::WMKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Modifiers are compared exactly, so Ctrl+Shift+F4 and Ctrl+Shift+A are not handled here.
    if (modifiers == Qt::ControlModifier) {
        if (key == Qt::Key_F4) {
            Close();
            return true;
        }
        if (key == Qt::Key_A && oBusqueda) {
            oBusqueda->setVisible(!oBusqueda->isVisible());
            return true;
        }
    } else if (modifiers == Qt::NoModifier && key == Qt::Key_F9) {
        Listado();
        return true;
    } else if (modifiers == Qt::NoModifier && key == Qt::Key_F1) {
        // The topic of the focused control's nearest parent that has one: the
        // window's own when no control inside has a topic.
        QWidget* focus = QApplication::focusWidget();
        openHelp(nearestHelpTopic(focus && isAncestorOf(focus) ? focus : this));
        return true;
    }
    return false;
}

void TFormFolder::keyPressEvent(QKeyEvent* event)
{
    // A key goes to FormKeyDown first, then to the shared keys; only a key neither of them handles
    // reaches the Enter rule.
    if (FormKeyDown(event->key(), event->modifiers()) || WMKeyDown(event->key(), event->modifiers()))
        return;
    // The forms' rule for Enter holds in the list windows too: a control
    // that leaves Enter to its window (a header field, a check box) moves on
    // like Tab, and a push button takes it, as on a form (outside a dialog
    // Qt's push buttons leave it to their window).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = QApplication::focusWidget();
    // KeypadModifier is masked out so the keypad's Enter counts as plain; Enter with other
    // modifiers, or with the focus outside the page, goes to QWidget.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focus && isAncestorOf(focus)) {
        if (auto* button = qobject_cast<QPushButton*>(focus))
            button->click();
        else
            focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFormFolder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == oLineas && event->type() == QEvent::KeyPress && oLineas->nEditRow() == 0) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Shift is allowed, so capitals count; returning true keeps the character from the grid.
        if (plain && key->text().size() == 1 && GridChar(key->text().at(0)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TFormFolder::WMSetFocus()
{
    // activeControl_ is a QPointer: a control deleted since it was remembered reads as null.
    if (!activeControl_ || !isAncestorOf(activeControl_))
        return false;
    activeControl_->setFocus();
    return true;
}

Value TFormFolder::Edit(XEditBrowse& grid, int newRecord, const ValueList& initialValues)
{
    // For example, the class name "TClientes" gives the form name "TFichaClientes".
    const QString formName = QStringLiteral("TFicha") + className_.mid(1);
    if (!oTable || !oEmpresa || !hasRecordForm(formName))
        return {};
    // Only one record form at a time: a second request is answered as handled.
    if (oFicha)
        return Value(kAnswerHandled);
    // The grid has put oTable on its current row.
    const qint64 rowId = newRecord == 0 && grid.sourceSize() > 0 ? oTable->RowId() : 0;
    auto session = RecordFormSession::open(formName, window(), *this, *oEmpresa, oTable->TableName(), rowId,
                                           newRecord != 0, initialValues);
    if (!session)
        return {};
    oFicha = session->form();
    // A true run means the form saved: the list is read again and the saved row is made current.
    if (session->run()) {
        oTable->Refresh();
        goToRowId(session->savedRowId());
    }
    session.reset();
    oFicha = nullptr;
    if (oTable->Eof())
        oTable->Skip(-1);
    // A list left empty closes its window, and the grid is told its change was refused.
    if (oTable->RecCount() == 0) {
        Close();
        return Value(kAnswerRefused);
    }
    return Value(kAnswerReload);
}

void TFormFolder::createSortableGrid(std::function<void(int column)> onTitleClick)
{
    oLineas = new TEditBrowse(this, displayScale());
    oLineas->lAllowColClick = true;
    oLineas->lAllowColSizing = true;
    // Row 0 is the titles row: only clicks on it reach onTitleClick, and every click answers an
    // empty Value.
    oLineas->OnClick = [onTitleClick = std::move(onTitleClick)](XEditBrowse&, int, int row, int column) {
        if (row == 0)
            onTitleClick(column);
        return Value();
    };
    pageLayout()->addWidget(oLineas);
}

void TFormFolder::addColumns(std::span<const ListColumn> columns)
{
    for (const ListColumn& c : columns) {
        TEditBrwCol* column = oLineas->AddCol(Value(QString::fromLatin1(c.field)), QString::fromLatin1(c.picture),
                                              QString::fromUtf8(c.title), c.width);
        column->lAllowClick = c.sortable;
        if (c.right)
            column->nAlignment = taRIGHT;
    }
}

void TFormFolder::showSortedBy(int column)
{
    // Columns are 1-based; a number outside 1..count clears every sort mark.
    for (int c = 1; c <= int(oLineas->aColumns().size()); ++c)
        oLineas->column(c)->nSort = c == column ? bsASCENDING : bsNONE;
}

void TFormFolder::lockGridWithout(const QString& right)
{
    if (oEmpresa->ACCEDER(right))
        return;
    oLineas->lCanAppend = false;
    oLineas->lCanInsert = false;
    oLineas->lCanDelete = false;
}

void TFormFolder::refreshAt(int recNo)
{
    oTable->Refresh();
    // The row is clamped to the rows left: recNo 7 in a list now 5 long goes to row 5; an empty
    // list goes to row 1.
    oTable->GoTo(std::min(recNo, std::max(1, oTable->RecCount())));
    oLineas->Reload();
}

void TFormFolder::goToRow(int row)
{
    oTable->GoTo(row);
    oLineas->Reload();
}

qint64 TFormFolder::currentRowId() const
{
    return oTable && oTable->RecCount() > 0 && !oTable->Eof() ? oTable->RowId() : 0;
}

void TFormFolder::reopenOn(qint64 rowId, const std::function<void()>& openTable)
{
    // The grid drops the dataset before openTable replaces it; BindGrid then binds the new one and
    // reapplies the permissions.
    oLineas->SetTable(nullptr);
    openTable();
    BindGrid();
    goToRowId(rowId);
    oLineas->Reload();
}

void TFormFolder::goToRowId(qint64 rowId)
{
    // rowIdAt is 0-based while GoTo is 1-based, hence i + 1; an id that is not found leaves the
    // position unchanged.
    for (int i = 0; i < oTable->RecCount(); ++i)
        if (oTable->rowIdAt(i) == rowId) {
            oTable->GoTo(i + 1);
            return;
        }
}

Value TFormFolder::Borrar(XEditBrowse* grid)
{
    // Called without a grid, Borrar hands over to the grid's own delete.
    if (!grid) {
        if (oLineas)
            oLineas->Delete();
        return {};
    }
    // With no dataset, no company, no access right or no current row, nothing is asked or deleted.
    if (!oTable || !oEmpresa || !oEmpresa->ACCEDER() || oTable->Eof())
        return {};
    if (!MsgNoYes(QStringLiteral("¿Desea eliminar este registro?")))
        return {};
    return deleteCurrentRow() ? Value(true) : Value();
}

// The log line, the audit row and the deletion stand or fall together.
bool TFormFolder::deleteCurrentRow()
{
    LODRIX_PROCEDURE();
    // The audit reads KeyValues and ValorCampos before Delete, while oTable is still on the row
    // being removed.
    const bool deleted = writeTransaction(*oEmpresa->database(), [&] {
        const QString table = oTable->TableName();
        oEmpresa->SAVELOG(QStringLiteral("Borrar registro de ") + table);
        oEmpresa->REGISTRAR(QStringLiteral("Del"), table, KeyValues(), ValorCampos());
        oTable->Delete();
    });
    // On failure the dataset is read again, so the grid shows the table as it now stands.
    if (!deleted)
        oTable->Refresh();
    return deleted;
}

QString TFormFolder::KeyValues() const
{
    return oTable ? keyValuesText(*oTable, cKeyFields) : QString();
}

QString TFormFolder::ValorCampos() const
{
    return oTable ? fieldValuesText(*oTable) : QString();
}

}  // namespace lodrix
