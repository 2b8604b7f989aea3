// The cell editors of the row being edited and the focus rules that end an
// edit: leaving the row's last editor confirms it, focus elsewhere in the
// form cancels it, focus in another window leaves it open.
#include "grid/tbrowseedit.h"
#include "grid/teditbrowse.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>

namespace lodrix {

TBrowseEdit* TEditBrowse::oEdit(int n)
{
    const TEditBrwCol* c = column(n);
    if (!c)
        return nullptr;
    QPointer<TBrowseEdit>& editor = editors_[c];
    if (!editor) {
        editor = new TBrowseEdit(viewport(), this, n);
        editor->hide();
    }
    editor->SetColumn(n);
    return editor;
}

void TEditBrowse::dropEditorsOfDeletedColumns()
{
    for (auto it = editors_.begin(); it != editors_.end();) {
        if (!aColumns().contains(const_cast<TEditBrwCol*>(it.key()))) {
            delete it.value();
            it = editors_.erase(it);
        } else {
            ++it;
        }
    }
}

void TEditBrowse::ColumnDeleted(const TEditBrwCol* column)
{
    // The header's tracking names columns by number: a column resized or
    // pressed may be gone, or another may now have its number.
    colHot_ = colPressed_ = colSizing_ = 0;
    // Deleted later, as an editor's own handler may be deleting its column.
    if (TBrowseEdit* editor = editors_.take(column)) {
        editor->CloseDrop();
        editor->hide();
        editor->deleteLater();
    }
}

// The editors follow one another in the tab order, the end-of-row editor
// after the last, so Tab walks the row and then confirms it.
void TEditBrowse::chainEditors()
{
    QWidget* previous = this;
    for (int p = 1; p <= nColumns(); ++p) {
        TBrowseEdit* editor = oEdit(p);
        QWidget::setTabOrder(previous, editor);
        previous = editor;
    }
    QWidget::setTabOrder(previous, endEditor_);
}

bool TEditBrowse::PlaceEdits(bool load)
{
    if (!XEditBrowse::PlaceEdits(load))
        return false;
    dropEditorsOfDeletedColumns();
    if (load)
        bringFirstEditorIntoView(paintedColumns(nColumns(), nFixedColumns(), nFirstCol()));
    const int rowTop = nRowHeight * (nRow() - nFirstRow()) + 1;
    QHash<int, int> left;  // scrolled-out columns have none: their editors go off screen
    int x = nMarginWidth;
    for (int p : paintedColumns(nColumns(), nFixedColumns(), nFirstCol())) {
        left.insert(p, x);
        if (column(p)->lVisible)
            x += column(p)->nWidth;
    }
    TBrowseEdit* first = nullptr;
    for (int p = 1; p <= nColumns(); ++p) {
        const TEditBrwCol& c = *column(p);
        TBrowseEdit* editor = oEdit(p);
        if (!c.lVisible || !c.inEditor()) {
            editor->hide();
            continue;
        }
        placeEditor(*editor, c, left.value(p, -c.nWidth), rowTop);
        if (!load)
            continue;
        loadEditor(*editor, c, p);
        if (!first && c.lEditable == true)
            first = editor;
    }
    if (load) {
        endEditor_->show();
        chainEditors();
        if (first && isVisible())
            first->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

// The editor takes the column's settings and the row's value.
void TEditBrowse::loadEditor(TBrowseEdit& editor, const TEditBrwCol& column, int position)
{
    editor.SetMemo(column.lMemo);
    editor.setReadOnly(column.lReadonly);
    editor.setFocusPolicy(editor.lTabStop.value_or(!column.lReadonly) ? Qt::StrongFocus : Qt::ClickFocus);
    if (QPlainTextEdit* memo = editor.memoBox()) {
        memo->setReadOnly(column.lReadonly);
        memo->setFocusPolicy(editor.focusPolicy());
    }
    editor.SetAlignment(column.nAlignment);
    editor.Load(editValue(position), column.cPicture);
    editor.setEnabled(column.lEditable.has_value());
    editor.show();
}

// The first column with an editor becomes the first scrolled-in column when
// it is scrolled out or reaches beyond the client width.
void TEditBrowse::bringFirstEditorIntoView(const QList<int>& painted)
{
    int x = nMarginWidth;
    for (int p = 1; p <= nColumns(); ++p) {
        const TEditBrwCol& c = *column(p);
        const bool shown = painted.contains(p);
        if (c.lVisible && c.inEditor()) {
            if (p > nFixedColumns() && (!shown || x + c.nWidth > clientWidth()))
                ScrollToFirstCol(p - nFixedColumns());
            return;
        }
        if (shown && c.lVisible)
            x += c.nWidth;
    }
}

void TEditBrowse::placeEditor(TBrowseEdit& editor, const TEditBrwCol& column, int x, int rowTop)
{
    const int textHeight = QFontMetrics(editor.font()).height();
    const int rowLine = rowTop - 1;
    int top = rowTop;
    int height = nRowHeight - 2;
    if (column.lMemo) {
        // one pixel up, left and wider, and kept above the client's bottom
        height = nRowHeight * qMax(1, nSelectionHeight) - 2;
        top = qMax(0, qMin(top - 1, clientHeight() - height));
        editor.setGeometry(x - 1, top, column.nWidth, height);
        return;
    } else if (column.nVAlignment == vaCENTER) {
        height = textHeight + 2;
        top = rowLine + (nRowHeight - height) / 2;
    } else if (column.nVAlignment == vaBOTTOM) {
        height = textHeight + 1;
        top = rowLine + nRowHeight - 2 - height;
    }
    editor.setGeometry(x, top, column.nWidth - 1, height);
}

// Focus leaves the editors first, so hiding them moves it nowhere else.
void TEditBrowse::HideEdits()
{
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (isOwnEditor(focus) || focus == endEditor_) && isVisible())
        setFocus(Qt::OtherFocusReason);
    for (const QPointer<TBrowseEdit>& editor : std::as_const(editors_))
        if (editor) {
            editor->CloseDrop();
            editor->hide();
        }
    endEditor_->hide();
}

bool TEditBrowse::isOwnEditor(const QWidget* widget) const
{
    const TBrowseEdit* editor = TBrowseEdit::editorOf(const_cast<QWidget*>(widget));
    return editor && editor != endEditor_ && editor->grid() == this;
}

void TEditBrowse::editorChanged(TBrowseEdit& editor)
{
    if (nEditRow() != 0 && editor.isVisible())
        setEditValue(editor.column(), editor.value());
}

void TEditBrowse::editorFocused(TBrowseEdit& editor)
{
    const int first = firstColShowing(columnWidths(), nFixedColumns(), nFirstCol(), editor.column(), clientWidth(),
                                      nMarginWidth);
    if (first != nFirstCol())
        ScrollToFirstCol(first);
}

void TEditBrowse::postTab(TBrowseEdit* editor)
{
    QPointer<TBrowseEdit> from(editor);
    QTimer::singleShot(0, this, [from] {
        if (from && from->hasFocus())
            from->moveFocus(true);
    });
}

void TEditBrowse::focusChanged(QWidget* previous, QWidget* now)
{
    if (previous == this || now == this || isOwnEditor(previous) || isOwnEditor(now))
        viewport()->update();  // the selection's colours follow the focus
    if (nEditRow() != 0 && !lSaving()) {
        if (now == endEditor_) {  // Tab or Enter past the last editor
            Save(true);
            return;
        }
        const bool sameForm = now && now->window() == window();
        const bool leftEditor = isOwnEditor(previous) || previous == this;
        if (leftEditor && sameForm && now != window() && !TBrowseEdit::editorOf(now)) {
            if (now == this)
                Save(true);
            else if (!isAncestorOf(now)) {
                focusLeaving_ = true;
                const auto done = qScopeGuard([this] { focusLeaving_ = false; });
                CancelEdit();
            }
        }
    }
    if (now == this)
        focusArrived(previous);
}

// Where the focus came from decides whether an empty grid starts a row;
// the application says so only after the focus has arrived.
void TEditBrowse::focusArrived(QWidget* previous)
{
    if (previous && isAncestorOf(previous))
        GotFocus(FocusFrom::OwnEditor);
    else if (!previous || previous == window())
        GotFocus(FocusFrom::Form);
    else
        GotFocus(FocusFrom::OtherControl);
}

}  // namespace lodrix
