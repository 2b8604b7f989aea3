#pragma once
// The grid's cell editor: a masked edit laid over a cell of the row being
// edited, with an optional button, a drop-down list or calendar, and time
// entry. Keys that end or move the edit go to the grid; the grid owns one
// per column and one hidden editor that ends the row in the tab order.

#include "core/ui/tcontrols.h"
#include "grid/celleditlogic.h"

#include <QPixmap>
#include <QPointer>
#include <functional>

class QPlainTextEdit;

namespace lodrix {

class TEditBrowse;

class TBrowseEdit : public TMaskEdit {
public:
    // Column 0 is the grid's hidden end-of-row editor.
    TBrowseEdit(QWidget* parent, TEditBrowse* grid, int column);
    ~TBrowseEdit() override;

    int nEditMode = emPLAIN;
    QStringList aItems;
    ValueList aItemsBound;  // stored instead of the texts, by position
    bool lAutoSelect = true;
    int nBtnWidth = 0;  // modes 1 to 3 take 14 pixels when 0
    int nBtnState = 1;  // 1 normal, 2 hot, 3 pressed
    int nListIndex = 1;
    QPixmap oBitmap;  // shown on the button instead of the standard face
    Value OldValue;
    // After an entry of the drop-down list was chosen (1-based).
    std::function<void(TBrowseEdit&, int)> OnSelectItem;
    // The button's click when it opens no drop-down (a lookup, say).
    std::function<void(TBrowseEdit&)> bAction;

    int column() const { return column_; }
    // The grid renumbers its editors when columns come and go.
    void SetColumn(int column) { column_ = column; }
    // nil: a tab stop unless the column is read-only; a window may make a
    // read-only list editor a tab stop.
    std::optional<bool> lTabStop;
    TEditBrowse* grid() const { return grid_; }
    const QString& cIncSeek() const { return incSeek_; }
    bool lDropped() const { return !drop_.isNull(); }
    QWidget* oDrop() const { return drop_; }
    int buttonWidth() const;
    bool isTabStop() const { return focusPolicy() & Qt::TabFocus; }
    bool isListEditor() const { return nEditMode == emLIST; }

    // A memo editor edits several lines in a text box that covers it and
    // takes its focus.
    void SetMemo(bool memo);
    bool lMemo() const { return memo_ != nullptr; }
    QPlainTextEdit* memoBox() const { return memo_; }
    // The cell editor that a widget is, or lies in (its memo box); nullptr
    // for any other widget.
    static TBrowseEdit* editorOf(QWidget* widget);

    // Shows a value through a picture: what editing the row starts from.
    void Load(const Value& value, const QString& picture);
    // The value the row stores: a list entry's bound value, or what the
    // mask holds.
    Value value() const;
    // Applies the column's alignment and the button to the text margins.
    void SetAlignment(int alignment);
    // The text margins the editor keeps for its alignment and its button,
    // whether or not they are applied yet.
    QMargins textRoom() const;

    void DropDown();
    void CloseDrop();
    // The entry the user chose in the drop-down list (1-based).
    void ChooseItem(int n);
    void ChooseDate(const QDate& date);
    // The button's click: the drop-down, or bAction.
    void ButtonClick();
    // Moves the focus to the next or previous control, as Tab does.
    void moveFocus(bool next) { focusNextPrevChild(next); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool gridKey(QKeyEvent* event);
    bool editKeyDown(QKeyEvent* event);
    bool memoKey(QKeyEvent* event);
    bool typedIntoList(QKeyEvent* event);
    bool timeKey(QKeyEvent* event);
    bool typesOverSelection(QKeyEvent* event) const;
    void stepEntry(int step);
    void showEntry(int n);
    bool overButton(const QPoint& at) const;
    void setButtonState(int state);
    void changed();

    TEditBrowse* grid_;
    int column_;
    int alignment_ = 0;
    QString incSeek_;
    QPointer<QWidget> drop_;
    QPlainTextEdit* memo_ = nullptr;
    bool loading_ = false;
};

}  // namespace lodrix
