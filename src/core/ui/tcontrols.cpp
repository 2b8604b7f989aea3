/*
 * Provides masked edit controls. TMaskEdit keeps a mask object that holds the value, the caret and
 * two texts: the edit text while focused and the display text otherwise. Each key becomes a call
 * on the mask. TEditBtn adds a search button and F2/F3, which run bAction. TDateEdit adds a
 * calendar drop-down, day stepping with the arrow keys and a refusal to leave an invalid date. The
 * showing_ flag separates text the control sets itself from text set from outside, which adoptText
 * parses back into the mask.
 */
#include "core/ui/tcontrols.h"

#include "core/pictures.h"
#include "platform/prompter.h"
#include "platform/windowscolor.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDate>
#include <QKeyEvent>

namespace lodrix {

// F3 without Ctrl counts as F2, the button key; every other key passes unchanged.
int editBtnKey(int key, Qt::KeyboardModifiers modifiers)
{
    return key == Qt::Key_F3 && !(modifiers & Qt::ControlModifier) ? int(Qt::Key_F2) : key;
}

// In a date edit, F2 without Ctrl becomes F4, the drop-down key.
int dateEditKey(int key, Qt::KeyboardModifiers modifiers)
{
    return key == Qt::Key_F2 && !(modifiers & Qt::ControlModifier) ? int(Qt::Key_F4) : key;
}

void showTextStart(QLineEdit* edit)
{
    // Whenever the text changes while the edit has no focus, the caret returns to the start, so
    // the start of a long text stays visible.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        if (!edit->hasFocus())
            edit->setCursorPosition(0);
    });
    edit->setCursorPosition(0);
    // Tab passes it by: reached by Tab it would select its text and show its
    // end. A click still puts the caret in it, to copy from it.
    if (edit->focusPolicy() & Qt::TabFocus)
        edit->setFocusPolicy(Qt::ClickFocus);
}

// --- TMaskEdit -------------------------------------------------------------

TMaskEdit::TMaskEdit(QWidget* parent, const QString& picture, Value::Type type, int maxLength)
    : QLineEdit(parent), mask_(picture, type, maxLength)
{
    // This palette is restored on focus out, because focusInEvent replaces the base colour.
    normalPalette_ = palette();
    showDisplayText();
    // A text set from outside the mask (setText, a context-menu edit) becomes
    // the mask's value, or the next focus would paint the old mask over it.
    QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!showing_)
            adoptText(text);
    });
}

void TMaskEdit::adoptText(const QString& text)
{
    switch (mask_.type()) {
    case Value::Type::Date: {
        const QString trimmed = text.trimmed();
        // A text that is not a full dd/MM/yyyy date gives an invalid QDate.
        mask_.setValue(Value(QDate::fromString(trimmed, QStringLiteral("dd/MM/yyyy"))));
        break;
    }
    case Value::Type::Number: {
        double number = 0;
        mask_.setValue(Value(parsePictureNumber(text, mask_.picture(), &number) ? number : 0.0));
        break;
    }
    case Value::Type::Logical:
        // Any text starting with T or t is true; everything else is false.
        mask_.setValue(Value(text.trimmed().startsWith(u'T', Qt::CaseInsensitive)));
        break;
    default:
        mask_.setValue(Value(text));
        break;
    }
}

void TMaskEdit::SetValue(const Value& value)
{
    mask_.setValue(value);
    if (hasFocus())
        showMask();
    else
        showDisplayText();
}

void TMaskEdit::showMask()
{
    // showing_ marks this setText as the control's own, so the textChanged handler does not adopt
    // the mask text back as a value.
    showing_ = true;
    setText(mask_.text());
    showing_ = false;
    setCursorPosition(mask_.cursor());
}

void TMaskEdit::showDisplayText()
{
    showing_ = true;
    setText(mask_.displayText());
    showing_ = false;
    // Without the focus a text longer than the field shows its start.
    setCursorPosition(0);
}

void TMaskEdit::focusInEvent(QFocusEvent* event)
{
    mask_.focusIn();
    QPalette focused = normalPalette_;
    focused.setColor(QPalette::Base, windowsColor(nClrPaneFocus));
    setPalette(focused);
    showMask();
    // The base handler can place the caret itself, so the mask's caret is set again after it.
    QLineEdit::focusInEvent(event);
    setCursorPosition(mask_.cursor());
}

void TMaskEdit::focusOutEvent(QFocusEvent* event)
{
    setPalette(normalPalette_);
    QLineEdit::focusOutEvent(event);
    showDisplayText();
}

void TMaskEdit::keyPressEvent(QKeyEvent* event)
{
    // A key that the subclass's specialKey handles is consumed here.
    if (specialKey(event))
        return;
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        // Copy and select-all are left to QLineEdit, so they also work on a read-only field.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (isReadOnly() || !editKey(event)) {
        event->ignore();  // Enter, Esc, Tab and function keys belong to the form
        return;
    }
    showMask();
}

// The picture decides what each key does to the text.
bool TMaskEdit::editKey(QKeyEvent* event)
{
    // With the whole text selected (Ctrl+A) what is typed replaces it.
    const bool allSelected = !text().isEmpty() && selectedText().size() == text().size();
    // A paste feeds the clipboard text to the mask, first clearing it when the whole text is
    // selected.
    if (event->matches(QKeySequence::Paste)) {
        if (allSelected)
            mask_.clear();
        mask_.typeText(QApplication::clipboard()->text());
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (allSelected)
            mask_.clear();
        else
            mask_.backspace();
        return true;
    case Qt::Key_Delete:
        if (allSelected)
            mask_.clear();
        else
            mask_.deleteChar();
        return true;
    case Qt::Key_Home:
        mask_.home();
        return true;
    case Qt::Key_End:
        mask_.end();
        return true;
    case Qt::Key_Left:
        mask_.left();
        return true;
    case Qt::Key_Right:
        mask_.right();
        return true;
    case Qt::Key_Insert:
        mask_.setInsertMode(!mask_.insertMode());
        return true;
    default:
        break;
    }
    const QString typed = event->text();
    // A key with Ctrl or Alt, or one whose text starts with a non-printing character, is not
    // typing. Returning false makes keyPressEvent ignore the key, so it reaches the form.
    if (typed.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !typed.at(0).isPrint())
        return false;
    if (allSelected)
        mask_.clear();
    bool taken = false;
    // typeChar sits first in the || so it runs for every character, even after taken is already
    // true.
    for (const QChar ch : typed)
        taken = mask_.typeChar(ch) || taken;
    // The beep sounds only when the mask took none of the characters; the key still counts as
    // handled.
    if (!taken)
        Beep();
    return true;
}

void TMaskEdit::Beep()
{
    QApplication::beep();
}

// --- TEditBtn --------------------------------------------------------------

TEditBtn::TEditBtn(QWidget* parent, const QString& picture, Value::Type type, int maxLength)
    : TMaskEdit(parent, picture, type, maxLength)
{
    // The trailing action shows the search picture inside the field, and a click on it presses the
    // button as if F3 was not used.
    button_ = addAction(pictureIcon(QStringLiteral("Buscar")), QLineEdit::TrailingPosition);
    QObject::connect(button_, &QAction::triggered, this, [this] { Press(); });
}

void TEditBtn::Press(bool byF3)
{
    // byF3_ is true only while bAction runs after an F3 press.
    byF3_ = byF3;
    if (bAction)
        bAction();
    byF3_ = false;
}

bool TEditBtn::specialKey(QKeyEvent* event)
{
    if (editBtnKey(event->key(), event->modifiers()) != Qt::Key_F2)
        return false;
    Press(event->key() == Qt::Key_F3);
    return true;
}

// --- TDateEdit -------------------------------------------------------------

TDateEdit::TDateEdit(QWidget* parent) : TMaskEdit(parent, {}, Value::Type::Date) {}

bool TDateEdit::specialKey(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with no modifier other than the keypad flag is consumed while the date is invalid,
    // after refusesInvalidDate has warned the user.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && refusesInvalidDate())
        return true;
    const int key = dateEditKey(event->key(), event->modifiers());
    // F4, or F2 mapped to it, opens the calendar; Ctrl+F4 does not.
    if (key == Qt::Key_F4 && !(event->modifiers() & Qt::ControlModifier)) {
        DropDown();
        return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !isReadOnly()) {
        const QDate date = GetDate();
        // An invalid date is not stepped. The arrow then falls through to editKey, which rejects
        // it, so the form gets it.
        if (!date.isValid())
            return false;
        // Ctrl steps 30 days instead of one, so Ctrl+Down moves the date back 30 days.
        const int days = event->modifiers() & Qt::ControlModifier ? 30 : 1;
        SetDate(date.addDays(key == Qt::Key_Up ? days : -days));
        return true;
    }
    return false;
}

bool TDateEdit::focusNextPrevChild(bool next)
{
    // Returning true keeps the focus in place, so Tab cannot leave a field that holds an invalid
    // date.
    return refusesInvalidDate() || TMaskEdit::focusNextPrevChild(next);
}

bool TDateEdit::refusesInvalidDate()
{
    if (isReadOnly() || mask().isValid())
        return false;
    Beep();
    MsgStop(QStringLiteral("La fecha %1 no es válida.").arg(mask().text().trimmed()));
    // The message box took the focus, so the field takes it back.
    setFocus();
    return true;
}

void TDateEdit::DropDown()
{
    if (isReadOnly())
        return;
    auto* calendar = new QCalendarWidget(this);
    // As a Qt::Popup the calendar closes on a click outside it, and WA_DeleteOnClose deletes it
    // whenever it closes.
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    if (GetDate().isValid())
        calendar->setSelectedDate(GetDate());
    // Both activation (Enter or a double-click) and a single click pick the date.
    QObject::connect(calendar, &QCalendarWidget::activated, this, [this, calendar](const QDate& date) {
        SetDate(date);
        calendar->close();
    });
    QObject::connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate& date) {
        SetDate(date);
        calendar->close();
    });
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
}

}  // namespace lodrix
