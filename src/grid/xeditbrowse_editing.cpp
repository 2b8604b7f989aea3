// The row-editing cycle: starting, saving and cancelling an edit, new rows
// and deletions, and the answers of the events that let a window take the
// work over.
#include "grid/xeditbrowse.h"

#include "platform/sqldataset.h"

#include <QScopeGuard>

namespace lodrix {

void XEditBrowse::startNewRow(int newRecord, int at)
{
    newRecord_ = newRecord;
    newRowAt_ = at;
    editRow_ = at;
    SetRow(at);
}

// A pending new row disappears with its blank line; an appended one hands
// the current row back to the row above it.
void XEditBrowse::dropPendingRow()
{
    if (newRecord_ == 0)
        return;
    const int kind = newRecord_;
    const int at = newRowAt_;
    newRecord_ = 0;
    newRowAt_ = 0;
    editRow_ = 0;
    if (kind == 1)
        SetRow(nearestDataRow(at - 1));
    AdjustBars();
}

void XEditBrowse::LoadLine()
{
    editValues_ = Row(nColumns());
    const Row* cells = editRow_ == newRowAt() ? nullptr : rowCells(editRow_);
    for (int i = 0; i < nColumns(); ++i) {
        const TEditBrwCol& c = *columnList_[i];
        editValues_[i] = (!cells || c.nArrayCol < 0) ? c.uDefaultValue : cells->value(c.cellIndex(i + 1));
    }
}

bool XEditBrowse::PlaceEdits(bool load)
{
    if (load)
        LoadLine();
    for (const TEditBrwCol* c : columnList_)
        if (c->lVisible && c->inEditor())
            return true;
    return false;
}

void XEditBrowse::Edit()
{
    if (editRow_ != 0 && newRecord_ == 0)
        return;  // this row is being edited already
    if (!lCanEdit || nLen() == 0) {
        dropPendingRow();
        return;
    }
    positionSource(row_);
    AdjustPos();
    const Value answer = ask(OnEdit, newRecord_);
    if (!answer.isNil()) {
        answerHandledEdit(answer);
        return;
    }
    if (newRecord_ == 0 && (isGroupRow(row_) || !rowCells(row_)))
        return;
    editRow_ = row_;
    if (newRecord_ != 0 && table_)
        table_->GoTo(table_->RecCount() + 1);
    if (!PlaceEdits(true)) {
        CancelEdit();
        return;
    }
    positionSource(row_);
    fire(OnEditing, newRecord_);
}

// OnEdit answered: refused, reload, or anything else: the handler edited the
// row itself.
void XEditBrowse::answerHandledEdit(const Value& answer)
{
    const qint64 n = answer.toInt();
    if (n == kAnswerRefused) {
        Refresh(false);
        if (newRecord_ != 0) {
            dropPendingRow();
            if (nLen() == 0)
                fire(OnNoData);
        }
        return;
    }
    newRecord_ = 0;
    newRowAt_ = 0;
    editRow_ = 0;
    followSourceRecord();
    if (n == kAnswerReload) {
        Reload();
        if (isGroupRow(row_))
            SetRow(qMax(1, SkipRow(0)));
        AdjustPos();
    } else {
        AdjustBars(false);
        LoadData();
        Refresh();
    }
}

void XEditBrowse::storeRow()
{
    const int row = newRecord_ != 0 ? newRowAt_ : dataRow(editRow_);
    source_->store(row, newRecord_, columnList_, editValues_, blankCells());
    newRecord_ = 0;
    newRowAt_ = 0;
}

// lSaving keeps focus changes made by handlers from saving again; it is
// cleared on every way out, errors of OnSave included, or the grid could
// never save again.
void XEditBrowse::Save(bool confirm)
{
    if (editRow_ == 0 || saving_)
        return;
    saving_ = true;
    const auto clearSaving = qScopeGuard([this] { saving_ = false; });

    const int editedRow = editRow_;
    int reportedNew = newRecord_;
    bool storedByGrid = false;
    if (confirm) {
        positionSource(editRow_);
        const int lengthBefore = sourceSize();
        const Value answer = ask(OnSave, newRecord_);
        if (answer.isNil()) {
            storeRow();
            storedByGrid = true;
        } else if (reportedNew != 0 && sourceSize() == lengthBefore) {
            reportedNew = 0;
        }
        if (!answer.isNil() && answer.toInt() == kAnswerHandled) {
            newRecord_ = 0;
            newRowAt_ = 0;
            Refresh(false);
        } else {
            if (!answer.isNil() && answer.toInt() == kAnswerRefused && newRecord_ == 1)
                SetRow(nearestDataRow(newRowAt_ - 1));
            newRecord_ = 0;
            newRowAt_ = 0;
            Reload();
        }
    } else {
        dropPendingRow();
    }
    editRow_ = 0;
    HideEdits();
    ActivateGrid();
    if (confirm)
        fire(OnSaved, reportedNew);
    else if (nLen() == 0)
        fire(OnNoData);
    fire(OnEditEnd);
    if (confirm && storedByGrid && lAutoAppend && row_ == editedRow)
        postDownKey();
}

bool XEditBrowse::changeAllowed()
{
    return !OnChangeAllowed || OnChangeAllowed(*this);
}

XEditBrowse::AddLineOutcome XEditBrowse::AddLine()
{
    if (!changeAllowed() || !lCanAppend)
        return AddLineOutcome::Nothing;
    const Value answer = ask(OnAppend);
    if (answer.isNil())
        return AddLineOutcome::NewRow;
    if (answer.toInt() == kAnswerReload) {
        Reload();
    } else {
        AdjustBars(false);
        LoadData();
    }
    return AddLineOutcome::Added;
}

void XEditBrowse::Append()
{
    CancelEdit();
    if (nLen() > 0)
        SetRow(nLenView());
    GoDown();
}

void XEditBrowse::Insert()
{
    CancelEdit();
    if (!changeAllowed() || !lCanInsert)
        return;
    if (nLen() == 0) {
        GoDown();
        return;
    }
    const Value answer = ask(OnInsert);
    if (answer.isNil()) {
        startNewRow(2, row_);
        AdjustBars();
        Edit();
    } else if (answer.toInt() == kAnswerReload) {
        Reload();
    } else {
        AdjustBars(false);
        LoadData();
        Refresh();
    }
}

void XEditBrowse::Delete()
{
    CancelEdit();
    if (nLen() == 0 || !rowCells(row_) || !changeAllowed() || !lCanDelete)
        return;
    positionSource(row_);
    const Value answer = ask(OnDelete);
    if (answer.isLogical())
        DeleteRow(row_, answer.toBool());
}

// With an array, `remove` takes the row out of the rows; otherwise the
// handler has removed it from its source already.
void XEditBrowse::DeleteRow(int row, bool remove)
{
    CancelEdit();
    if (remove && source_->isArray() && row >= 1 && row <= sourceSize())
        aData().removeAt(row - 1);
    SetRow(nearestDataRow(qMin(row_, nLen())));
    positionSource(row_);
    Reload();
    fire(OnDeleted);
    ProcessPendingMessages();
    if (lAutoAppend && nLen() == 0)
        postDownKey();
}

void XEditBrowse::AppendRow(const GridRow& row)
{
    if (!source_->isArray())
        return;
    aData().append(row.isGroup() || !row.cells().isEmpty() ? row : GridRow(Row(blankCells())));
    rowsInsertedAt(sourceSize());
}

void XEditBrowse::InsertRow(int position, std::optional<GridRow> row)
{
    if (!source_->isArray())
        return;
    const GridRow inserted = row ? *row : GridRow(Row(blankCells()));
    const int index = qBound(0, position - 1, sourceSize());
    aData().insert(index, inserted);
    rowsInsertedAt(index + 1);
}

// A row added by a handler while another is being typed: the row being
// edited, a pending new row and the current row keep pointing at the same
// lines, so the save writes where the user typed.
void XEditBrowse::rowsInsertedAt(int line)
{
    const bool currentIsEdited = editRow_ != 0 && row_ == editRow_;
    if (editRow_ >= line)
        ++editRow_;
    if (newRecord_ != 0 && newRowAt_ >= line)
        ++newRowAt_;
    if (currentIsEdited)
        row_ = editRow_;
    AdjustBars();
}

// --- Focus and posted keys ---

void XEditBrowse::GotFocus(FocusFrom from)
{
    if (from == FocusFrom::OwnEditor) {
        ActivateGrid();
        Refresh(false);
        return;
    }
    Refresh(false);
    if (nLen() != 0 || from == FocusFrom::Form)
        return;
    if (lAutoAppend)
        postDownKey();
    else
        fire(OnNoData);
}

void XEditBrowse::postDownKey()
{
    if (downPosted_)
        return;  // a Down press already waiting starts the next row
    downPosted_ = true;
    SchedulePostedKeys();
}

void XEditBrowse::runPostedKeys()
{
    if (!downPosted_)
        return;
    downPosted_ = false;
    GoDown();
}

}  // namespace lodrix
