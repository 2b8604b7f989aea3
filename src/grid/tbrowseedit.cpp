/*
 * A grid cell's editor: a masked line edit with an optional button strip at the right, an optional
 * memo box laid over it, and list or calendar drop-downs. A key goes first to the grid's
 * OnEditKeyDown, then to the grid keys, list typing and time separators, and only then to the mask
 * edit. Text changes outside Load() and focus arrivals are reported to the grid. The button state
 * nBtnState is 1 at rest, 2 under the pointer and 3 while pressed.
 */
#include "grid/tbrowseedit.h"

#include "grid/celleditlogic.h"
#include "grid/dropdowns.h"
#include "grid/teditbrowse.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

namespace lodrix {

namespace {

constexpr int kButtonWidth = 14;

}  // namespace

TBrowseEdit::TBrowseEdit(QWidget* parent, TEditBrowse* grid, int column)
    : TMaskEdit(parent, {}), grid_(grid), column_(column)
{
    setFrame(false);
    setMouseTracking(true);
    connect(this, &QLineEdit::textChanged, this, [this] { changed(); });
}

TBrowseEdit::~TBrowseEdit()
{
    // The drop-down is not a child of the editor and is deleted here.
    delete drop_;
}

int TBrowseEdit::buttonWidth() const
{
    // A positive nBtnWidth wins; otherwise modes emBUTTON through emCALENDAR get a 14-pixel button
    // and the rest none.
    if (nBtnWidth > 0)
        return nBtnWidth;
    return nEditMode >= emBUTTON && nEditMode <= emCALENDAR ? kButtonWidth : 0;
}

void TBrowseEdit::SetAlignment(int alignment)
{
    alignment_ = alignment;
    // Alignment code 2 is right, 6 centred, any other left.
    const bool right = alignment == 2;
    setAlignment((right ? Qt::AlignRight : alignment == 6 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    setTextMargins(textRoom());
}

QMargins TBrowseEdit::textRoom() const
{
    const bool right = alignment_ == 2;
    const int button = buttonWidth();
    // The right margin keeps text off the button: a 14-pixel button right-aligned gives 16;
    // without a button it is 4 for right alignment, else 1.
    return {2, 0, button > 0 ? button + (right ? 2 : 0) : (right ? 4 : 1), 0};
}

TBrowseEdit* TBrowseEdit::editorOf(QWidget* widget)
{
    // Maps a focused widget to its editor: the editor itself, or a memo box that is still the
    // current memo of its parent editor.
    if (auto* editor = dynamic_cast<TBrowseEdit*>(widget))
        return editor;
    auto* box = dynamic_cast<QPlainTextEdit*>(widget);
    auto* owner = box ? dynamic_cast<TBrowseEdit*>(box->parentWidget()) : nullptr;
    return owner && owner->memo_ == box ? owner : nullptr;
}

void TBrowseEdit::SetMemo(bool memo)
{
    if (memo == lMemo())
        return;
    if (!memo) {
        // The focus proxy is cleared before the box it points to is deleted.
        setFocusProxy(nullptr);
        delete memo_;
        memo_ = nullptr;
        return;
    }
    // The box covers the editor, lets Tab leave it, passes its keys through this editor's filter
    // and takes the editor's focus.
    memo_ = new QPlainTextEdit(this);
    memo_->setGeometry(rect());
    memo_->setTabChangesFocus(true);
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo_->installEventFilter(this);
    setFocusProxy(memo_);
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] { changed(); });
    memo_->show();
}

void TBrowseEdit::resizeEvent(QResizeEvent* event)
{
    TMaskEdit::resizeEvent(event);
    if (memo_)
        memo_->setGeometry(rect());
}

void TBrowseEdit::Load(const Value& value, const QString& picture)
{
    // loading_ keeps changed() silent, so filling the editor is not reported as an edit.
    loading_ = true;
    if (memo_)
        memo_->setPlainText(value.toText());
    OldValue = value;
    incSeek_.clear();
    // List editors get no picture and no length limit; 32767, QLineEdit's default maximum, also
    // counts as no limit.
    editMask() = PictureMask(isListEditor() ? QString() : picture, editTypeOf(value, picture, nEditMode),
                             isListEditor() ? 0 : maxLength() == 32767 ? 0 : maxLength());
    if (isListEditor()) {
        // The 1-based list index is found by bound value when there are bound values, else by
        // text; a value at bound index 2 gives 3 and shows aItems[2]. With no match the value's
        // own text is shown and the index falls back to 1.
        const int bound = aItemsBound.indexOf(value);
        const int byText = int(aItems.indexOf(value.toText()));
        nListIndex = (!aItemsBound.isEmpty() && bound >= 0 ? bound : byText) + 1;
        SetValue(nListIndex >= 1 ? Value(aItems.at(nListIndex - 1)) : Value(value.toText()));
        if (nListIndex < 1)
            nListIndex = 1;
    } else {
        SetValue(value);
    }
    SetAlignment(alignment_);
    loading_ = false;
}

Value TBrowseEdit::value() const
{
    if (memo_)
        return Value(memo_->toPlainText());
    // The bound value is returned only while the shown text still equals the trimmed item at
    // nListIndex; otherwise the text itself.
    if (isListEditor() && !aItemsBound.isEmpty() && nListIndex >= 1 && nListIndex <= aItemsBound.size() &&
        nListIndex <= aItems.size() && GetValue().toText() == aItems.at(nListIndex - 1).trimmed())
        return aItemsBound.at(nListIndex - 1);
    return GetValue();
}

void TBrowseEdit::changed()
{
    // An editor with column 0 is tied to no grid column and reports nothing.
    if (!loading_ && grid_ && column_ > 0)
        grid_->editorChanged(*this);
}

// --- Keys --------------------------------------------------------------------

// Every key is offered to the grid's handler first.
bool TBrowseEdit::editKeyDown(QKeyEvent* event)
{
    // A non-nil answer from the handler means it took the key.
    return grid_ && grid_->OnEditKeyDown &&
           !grid_->OnEditKeyDown(*grid_, event->key(), int(event->modifiers()), column_).isNil();
}

// In the memo box Up, Down and Enter stay the text's; the keys that end the
// edit or press the button are the editor's.
bool TBrowseEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Inside the memo only Escape, F2 and F4 reach gridKey after the handler; other keys go to the
    // text.
    if (watched == memo_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (editKeyDown(key))
            return true;
        if (memoKey(key))
            return true;
    }
    // Focus landing in the memo box counts as focus on the editor.
    if (watched == memo_ && event->type() == QEvent::FocusIn && grid_ && column_ > 0)
        grid_->editorFocused(*this);
    return TMaskEdit::eventFilter(watched, event);
}

bool TBrowseEdit::memoKey(QKeyEvent* event)
{
    switch (editBtnKey(event->key(), event->modifiers())) {
    case Qt::Key_Escape:
    case Qt::Key_F2:
    case Qt::Key_F4:
        return gridKey(event);
    default:
        return false;
    }
}

void TBrowseEdit::keyPressEvent(QKeyEvent* event)
{
    if (editKeyDown(event)) {
        event->accept();
        return;
    }
    // Grid keys are tried before list typing, and that before the time separators.
    if (gridKey(event) || typedIntoList(event) || timeKey(event)) {
        event->accept();
        return;
    }
    // The mask is cleared first, so the base handler replaces the selected text with the
    // character.
    if (typesOverSelection(event))
        editMask().clear();
    TMaskEdit::keyPressEvent(event);
}

// The keys that end, move or extend the edit; true when handled.
bool TBrowseEdit::gridKey(QKeyEvent* event)
{
    const bool tabStop = isTabStop();
    const int key = editBtnKey(event->key(), event->modifiers());
    switch (key) {
    case Qt::Key_Escape:
        // Escape and F2 act only for a tab-stop editor; Up and Down in any other hand the focus
        // back to the grid.
        if (!tabStop || !grid_)
            return false;
        grid_->CancelEdit();
        return true;
    case Qt::Key_F4:
        if (nEditMode != emLIST && nEditMode != emCALENDAR)
            return false;
        // F4 toggles the drop-down, and only in list and calendar modes.
        lDropped() ? CloseDrop() : DropDown();
        return true;
    case Qt::Key_F2:
        if (!tabStop)
            return false;
        ButtonClick();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!tabStop) {
            if (grid_)
                grid_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        incSeek_.clear();
        // Up and Down step through the entries of a read-only list editor; in any tab-stop editor
        // they are swallowed.
        if (isListEditor() && isReadOnly())
            stepEntry(key == Qt::Key_Up ? -1 : 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (grid_)
            grid_->postTab(this);
        return true;
    default:
        return false;
    }
}

// With the whole text selected (as focusing selects it), a typed character
// replaces it.
bool TBrowseEdit::typesOverSelection(QKeyEvent* event) const
{
    const QString typed = event->text();
    // Ctrl and Alt combinations, empty text and non-printable characters never replace the
    // selection.
    return !isReadOnly() && !text().isEmpty() && selectedText() == text() && !typed.isEmpty() &&
           typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// A read-only list editor finds entries by the keys typed.
bool TBrowseEdit::typedIntoList(QKeyEvent* event)
{
    if (!isListEditor() || !isReadOnly() || !isTabStop())
        return false;
    const QString text = event->text();
    if (text.size() != 1 || !text.at(0).isLetterOrNumber() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The typed letter extends the search text from the current entry; no match beeps but still
    // takes the key, and a match selects the matched prefix.
    ListSeek seek(aItems, incSeek_);
    const int found = seek.type(text.at(0), nListIndex);
    if (found == 0) {
        QApplication::beep();
        return true;
    }
    incSeek_ = seek.text();
    showEntry(found);
    setSelection(0, int(incSeek_.size()));
    return true;
}

bool TBrowseEdit::timeKey(QKeyEvent* event)
{
    // In a time picture with ':', typing '.' or ':' rewrites the text via timeEntryText and puts
    // the caret where it says.
    const QString picture = mask().picture().templ();
    if (nEditMode != emTIME || !picture.contains(u':') || isReadOnly())
        return false;
    if (event->text() != QLatin1String(".") && event->text() != QLatin1String(":"))
        return false;
    int caret = 0;
    const QString time = timeEntryText(text(), picture, &caret);
    SetValue(Value(time));
    editMask().setCursor(caret);
    setCursorPosition(caret);
    changed();
    return true;
}

void TBrowseEdit::stepEntry(int step)
{
    if (aItems.isEmpty())
        return;
    // The step is clamped, so Up on entry 1 stays on 1.
    showEntry(qBound(1, nListIndex + step, int(aItems.size())));
}

void TBrowseEdit::showEntry(int n)
{
    nListIndex = n;
    SetValue(Value(aItems.at(n - 1)));
    changed();
}

// --- Drop-downs and the button ---------------------------------------------

void TBrowseEdit::DropDown()
{
    if (lDropped()) {
        CloseDrop();
        return;
    }
    if (nEditMode == emLIST) {
        auto* list = new TDropList(*this);
        drop_ = list;
        list->Open();
    } else if (nEditMode == emCALENDAR) {
        auto* calendar = new TDropCalendar(*this);
        drop_ = calendar;
        calendar->Open();
    }
}

void TBrowseEdit::CloseDrop()
{
    // drop_ is not cleared here; only the repaint of the button follows.
    if (drop_)
        drop_->close();
    update();
}

void TBrowseEdit::ChooseItem(int n)
{
    // Out-of-range item numbers are ignored.
    if (n < 1 || n > aItems.size())
        return;
    showEntry(n);
    if (OnSelectItem)
        OnSelectItem(*this, n);
}

void TBrowseEdit::ChooseDate(const QDate& date)
{
    SetValue(Value(date));
    changed();
}

void TBrowseEdit::ButtonClick()
{
    if (nEditMode == emLIST || nEditMode == emCALENDAR)
        DropDown();
    else if (bAction)
        bAction(*this);
}

bool TBrowseEdit::overButton(const QPoint& at) const
{
    // The button is the rightmost buttonWidth pixels of the editor.
    return buttonWidth() > 0 && at.x() >= width() - buttonWidth() && rect().contains(at);
}

void TBrowseEdit::setButtonState(int state)
{
    if (state == nBtnState)
        return;
    nBtnState = state;
    update();
}

void TBrowseEdit::mousePressEvent(QMouseEvent* event)
{
    // A press on the button takes the focus without reaching the base class, so caret and
    // selection are left alone.
    if (event->button() == Qt::LeftButton && overButton(event->position().toPoint())) {
        setFocus(Qt::MouseFocusReason);
        setButtonState(3);
        event->accept();
        return;
    }
    TMaskEdit::mousePressEvent(event);
}

void TBrowseEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (nBtnState == 3) {
        // A click happens only if the release is still over the button; dragging off cancels it.
        const bool over = overButton(event->position().toPoint());
        setButtonState(over ? 2 : 1);
        if (over)
            ButtonClick();
        event->accept();
        return;
    }
    TMaskEdit::mouseReleaseEvent(event);
}

void TBrowseEdit::mouseMoveEvent(QMouseEvent* event)
{
    // While pressed, moving does not change the state.
    if (nBtnState != 3)
        setButtonState(overButton(event->position().toPoint()) ? 2 : 1);
    TMaskEdit::mouseMoveEvent(event);
}

void TBrowseEdit::leaveEvent(QEvent* event)
{
    if (nBtnState == 2)
        setButtonState(1);
    TMaskEdit::leaveEvent(event);
}

void TBrowseEdit::paintEvent(QPaintEvent* event)
{
    TMaskEdit::paintEvent(event);
    const int button = buttonWidth();
    if (button <= 0)
        return;
    QPainter painter(this);
    const QRect area(width() - button, 0, button, height());
    const bool pressed = nBtnState == 3;
    // A bitmap is drawn centred on the base colour and nudged one pixel while pressed; otherwise a
    // styled bevel carries three dots for emBUTTON or a down arrow for the drop-down modes.
    if (!oBitmap.isNull()) {
        painter.fillRect(area, palette().color(QPalette::Base));
        const QRect image = QRect(QPoint(0, 0), oBitmap.deviceIndependentSize().toSize())
                                .translated(area.center() - QPoint(oBitmap.width() / 2, oBitmap.height() / 2));
        painter.drawPixmap(image.translated(pressed ? QPoint(1, 1) : QPoint()), oBitmap);
        return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = area;
    option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (nBtnState == 2)
        option.state |= QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    if (nEditMode == emBUTTON) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(area.translated(pressed ? QPoint(1, 1) : QPoint()), Qt::AlignCenter,
                         QString(3, QChar(0xB7)));
    } else {
        QStyleOption arrow = option;
        arrow.rect = area.adjusted(3, 3, -3, -3).translated(pressed ? QPoint(1, 1) : QPoint());
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
    }
}

// --- Focus -------------------------------------------------------------------

void TBrowseEdit::focusInEvent(QFocusEvent* event)
{
    TMaskEdit::focusInEvent(event);
    // List editors never auto-select their text.
    if (lAutoSelect && !isListEditor())
        selectAll();
    if (grid_ && column_ > 0)
        grid_->editorFocused(*this);
}

void TBrowseEdit::focusOutEvent(QFocusEvent* event)
{
    // The incremental search starts over once the focus leaves.
    incSeek_.clear();
    TMaskEdit::focusOutEvent(event);
}

}  // namespace lodrix
