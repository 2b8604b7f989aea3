#pragma once
// The editable grid's window: a scroll area whose viewport shows the rows
// of its XEditBrowse, with the header and footer as bands above and below
// the viewport, scroll bars that move a row or a whole column at a time,
// the cell editors of the row being edited, and the keys and mouse.

#include "grid/xeditbrowse.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>

#include <functional>
#include <initializer_list>

class QLabel;

namespace lodrix {

class TBrowseEdit;
struct GridPaintState;

class TEditBrowse : public QAbstractScrollArea, public XEditBrowse {
public:
    // The scale is the application's display scale in percent.
    explicit TEditBrowse(QWidget* parent = nullptr, int scale = 100);
    ~TEditBrowse() override;

    void Refresh(bool whole = true) override;

    // The cell editor of a column (made on first use, so a window can set
    // its mode, list or button before editing starts); nullptr for no column.
    TBrowseEdit* oEdit(int column);
    // The hidden editor after the column editors that confirms the row.
    TBrowseEdit* endEditor() const { return endEditor_; }

    // Header tracking: the column under the pointer, the pressed one (-2:
    // the option button) and the one being resized.
    int nColHot() const { return colHot_; }
    int nColPressed() const { return colPressed_; }
    int nColSizing() const { return colSizing_; }

    // The grid or one of its editors has the keyboard focus.
    bool isGridFocused() const;
    GridPaintState paintState() const;
    // Applies nBorderStyle to the frame.
    void ApplyBorderStyle();
    // Widens the columns whose header text (with room for the sort mark of
    // a clickable header) or whose widest date, code or amount would be cut
    // at the current font, also in a cell editor with its button.
    void FitColumns();
    // Where a column lies on the viewport: its left edge and width; {-1, 0}
    // for a hidden column or one scrolled out of view.
    std::pair<int, int> columnSpan(int column) const;
    // Lays each label of a footer under its column as the grid shows it, in
    // the cells' font and margins; a column out of view hides its label.
    void placeUnderColumns(const QWidget& footer, std::initializer_list<std::pair<QLabel*, int>> labels,
                           int height) const;
    // Calls `place` whenever the grid, its viewport or the footer is
    // resized, moved or shown and whenever the grid scrolls sideways, so a
    // footer laid with placeUnderColumns() follows the columns.
    void followColumns(QWidget& footer, std::function<void()> place);
    // The whole text of the cell at a viewport point when the cell shows it
    // cut; empty otherwise (the cell's tooltip).
    QString cutCellText(const QPoint& at) const;
    // The width a cell editor needs to show a text whole beside its button.
    static int editorWidthFor(const TBrowseEdit& editor, const QString& text);

    // --- Called by the cell editors ---
    void editorChanged(TBrowseEdit& editor);
    void editorFocused(TBrowseEdit& editor);
    // Enter in an editor: a Tab moves the focus on once the key is done.
    void postTab(TBrowseEdit* editor);

    // --- Called by the header band ---
    void headerPress(QMouseEvent* event);
    void headerMove(QMouseEvent* event, int bandHeight);
    void headerRelease(QMouseEvent* event, int bandHeight);
    void headerDoubleClick(QMouseEvent* event);
    void headerLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

    void Beep() override;
    bool PlaceEdits(bool load) override;
    void HideEdits() override;
    void ActivateGrid() override;
    void ScrollBarsChanged() override;
    void SchedulePostedKeys() override;
    void ProcessPendingMessages() override;
    bool windowVisible() const override { return isVisible(); }
    int TextWidth(const QString& text) const override;
    void ColumnDeleted(const TEditBrwCol* column) override;

private:
    class Band;
    void placeBands();
    void updateBands();
    void focusChanged(QWidget* previous, QWidget* now);
    void focusArrived(QWidget* previous);
    bool isOwnEditor(const QWidget* widget) const;
    void horizontalAction(int action);
    bool gridKey(QKeyEvent* event);
    int optionButtonLeft() const;
    int headerColumnAt(int x, int* sizingColumn) const;
    void resizeColumn(int x);
    void bringFirstEditorIntoView(const QList<int>& painted);
    void loadEditor(TBrowseEdit& editor, const TEditBrwCol& column, int position);
    void placeEditor(TBrowseEdit& editor, const TEditBrwCol& column, int x, int rowTop);
    void chainEditors();
    void dropEditorsOfDeletedColumns();

    QWidget* header_ = nullptr;  // a Band
    QWidget* footer_ = nullptr;  // a Band
    TBrowseEdit* endEditor_ = nullptr;
    QHash<const TEditBrwCol*, QPointer<TBrowseEdit>> editors_;
    bool applyingBars_ = false;
    // The edit is being cancelled because the user focused another control.
    bool focusLeaving_ = false;
    int wheelDelta_ = 0;
    int colHot_ = 0;
    int colPressed_ = 0;
    int colSizing_ = 0;
};

}  // namespace lodrix
