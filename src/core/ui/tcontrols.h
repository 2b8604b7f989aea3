#pragma once
// The program's edit controls: a masked edit driven by a picture, an edit
// with a lookup button and a date edit, with their key remaps. Help on F1
// comes from the dialog base (TControl).

#include "platform/picture.h"

#include <QLineEdit>
#include <functional>

class QAction;

namespace lodrix {

// F3 without Ctrl acts as F2 (the lookup button), so both open the lookup.
int editBtnKey(int key, Qt::KeyboardModifiers modifiers);
// F2 without Ctrl acts as F4 (the drop-down calendar).
int dateEditKey(int key, Qt::KeyboardModifiers modifiers);

// A line shown but not typed in (a subaccount's title beside its code)
// keeps its start in view whatever text it is given, as a label would;
// setting a text leaves the caret, and the view, at its end. Tab passes
// it by.
void showTextStart(QLineEdit* edit);

class TMaskEdit : public QLineEdit {
public:
    // Background while the control has the focus (light yellow).
    static constexpr int nClrPaneFocus = 12648447;

    TMaskEdit(QWidget* parent, const QString& picture, Value::Type type = Value::Type::Text, int maxLength = 0);

    void SetValue(const Value& value);
    Value GetValue() const { return mask_.value(); }
    bool lChanged() const { return mask_.isChanged(); }
    const PictureMask& mask() const { return mask_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A key the control may handle before the mask sees it; true when done.
    virtual bool specialKey(QKeyEvent*) { return false; }
    // A typed key the picture does not take is heard, never silently lost.
    virtual void Beep();
    PictureMask& editMask() { return mask_; }
    void showMask();

private:
    bool editKey(QKeyEvent* event);
    void showDisplayText();
    void adoptText(const QString& text);

    PictureMask mask_;
    bool showing_ = false;  // the control itself is writing the shown text
    QPalette normalPalette_;
};

class TEditBtn : public TMaskEdit {
public:
    TEditBtn(QWidget* parent, const QString& picture, Value::Type type = Value::Type::Text, int maxLength = 0);

    // What the button does (the field's lookup).
    std::function<void()> bAction;
    QAction* oButton() const { return button_; }
    // Whether the running action was started with F3 rather than F2 or a click.
    bool startedByF3() const { return byF3_; }
    void Press(bool byF3 = false);

protected:
    bool specialKey(QKeyEvent* event) override;

private:
    QAction* button_;
    bool byF3_ = false;
};

class TDateEdit : public TMaskEdit {
public:
    explicit TDateEdit(QWidget* parent = nullptr);

    QDate GetDate() const { return GetValue().toDate(); }
    void SetDate(const QDate& date) { SetValue(Value(date)); }
    // The drop-down calendar; picking a day sets it.
    void DropDown();

protected:
    bool specialKey(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A typed text that is no date (31/02) would be left as an empty date:
    // it is said, and the focus stays with the text (true).
    bool refusesInvalidDate();
};

}  // namespace lodrix
