#pragma once
// The editable grid's logic, with no widget: columns, the rows of an array
// or a dataset (worked on in place), the row-editing cycle with its events,
// and the layout and navigation state. TEditBrowse puts a window on it; the
// window overrides the hooks at the end (painting, editors, posted keys).
//
// Events answer with a Value: nil lets the grid do the work, anything else
// means the handler decided.

#include "grid/editbrwcol.h"
#include "grid/gridlayout.h"
#include "grid/gridpaintevents.h"
#include "grid/gridrow.h"
#include "grid/gridsource.h"

#include <QFont>
#include <QIcon>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lodrix {

class SqliteDataset;

constexpr int msDEFAULT = 0;
constexpr int msOFFICEXP = 1;
constexpr int msOFFICE2007 = 3;
constexpr int smNONE = 0;
constexpr int smLINE = 1;
constexpr int smCELL = 2;
constexpr int hsDEFAULT = 0;
constexpr int hsCLASSIC = 1;
constexpr int hsFLAT = 2;

// What an OnEdit, OnSave, OnAppend or OnInsert handler answers; nil lets
// the grid do the work itself.
constexpr int kAnswerRefused = 0;  // nothing was kept
constexpr int kAnswerHandled = 1;  // the handler did the work; the grid redraws
constexpr int kAnswerReload = 2;   // the handler changed the source: read it again

class XEditBrowse {
public:
    using Notify = std::function<void(XEditBrowse&)>;
    using NotifyNew = std::function<void(XEditBrowse&, int nNewRecord)>;
    using Ask = std::function<Value(XEditBrowse&)>;
    using AskNew = std::function<Value(XEditBrowse&, int nNewRecord)>;
    using Mouse = std::function<Value(XEditBrowse&, int nFlags, int nRow, int nCol)>;
    using ColSizing = std::function<void(XEditBrowse&, int nCol, int nWidth)>;
    using EditKeyDown = std::function<Value(XEditBrowse&, int nKey, int nFlags, int nColumn)>;
    using KeyDown = std::function<Value(XEditBrowse&, int nKey, int nFlags)>;
    using DrawLine = std::function<LineDraw(XEditBrowse&, DrawLineArgs&)>;

    // Sizes are given for a display scale of 100 and scaled by `scale`.
    explicit XEditBrowse(int scale = 100);
    virtual ~XEditBrowse();
    XEditBrowse(const XEditBrowse&) = delete;
    XEditBrowse& operator=(const XEditBrowse&) = delete;

    // --- Appearance (read by the painting) ---
    int nBorderStyle = 6;
    int nHeaderStyle = hsDEFAULT;
    int nSelStyle = msOFFICEXP;
    int nSelMode = smLINE;
    int nRowHeight = 18;
    int nHeaderHeight = 20;
    int nFooterHeight = 0;
    int nMarginWidth = 0;
    int nSelectionHeight = 1;
    bool lRowLines = false;
    bool lColLines = true;
    bool lRecordSelector = true;
    bool lOptionButton = false;
    QIcon oOptionBitmap;  // normal, active (hot), selected (pressed) and disabled modes
    QFont oFont;
    // Windows colour values; -1 takes the system colour named beside it.
    int nClrText = -1;  // window text
    int nClrPane = -1;  // window
    int nClrSelText = -1;  // window text
    int nClrSelPane = -1;  // inactive caption
    int nClrSelFocusText = -1;  // window text
    int nClrSelFocusPane = -1;  // highlight
    int nClrPaneHeader = -1;  // button face
    int nClrPaneHeaderHot = -1;  // button shadow
    // The header's own font; none means the grid's.
    const std::optional<QFont>& oFontHeader() const { return fontHeader_; }
    // A font equal to the grid's stores none.
    void SetFontHeader(const std::optional<QFont>& font);

    // --- Behaviour ---
    bool lKeyDownPreview = false;
    bool lAllowColSizing = false;
    bool lAllowColClick = false;
    std::optional<bool> lHScroll;  // nil: automatic; .F.: the grid never touches it
    std::optional<bool> lVScroll = true;
    bool lAutoAppend = true;
    bool lCanAppend = true;
    bool lCanInsert = false;
    bool lCanEdit = true;
    bool lCanDelete = true;
    bool lSkipGroups = true;
    // Rows to look at (error rows, answers): none added, edited or deleted.
    void setViewOnly()
    {
        lCanAppend = false;
        lAutoAppend = false;
        lCanEdit = false;
        lCanDelete = false;
    }

    // --- Events ---
    Notify OnChange;
    Mouse OnClick;
    Mouse OnDblClick;
    AskNew OnEdit;
    NotifyNew OnEditing;
    Ask OnAppend;
    Ask OnInsert;
    AskNew OnSave;
    NotifyNew OnSaved;
    Notify OnEditEnd;
    Ask OnDelete;
    Notify OnDeleted;
    Notify OnNoData;
    // Asked before a row is added, inserted or deleted, by key, by command or
    // by moving past the last row: false stops it, the handler having said
    // why (a company that takes no writes).
    std::function<bool(XEditBrowse&)> OnChangeAllowed;
    ColSizing OnColSizing;
    Notify OnHScroll;
    EditKeyDown OnEditKeyDown;
    // Seen before the grid's own keys while lKeyDownPreview is on; a non-nil
    // answer ends the key.
    KeyDown OnKeyDown;
    DrawLine OnDrawLine;

    // --- Images of image columns (numbered from 1) ---
    // A picture of the program by name (its name is kept in aBitmaps).
    void AddImage(const QString& name);
    void AddImage(const QIcon& image, const QString& name = {});
    void DeleteImage(int n);
    const QStringList& aBitmaps() const { return bitmapNames_; }
    const QList<QIcon>& images() const { return images_; }

    // --- Display scale ---
    int nScale() const { return scale_; }
    // Rescales the row, header, footer and margin sizes from the scale in
    // force to this one; later columns are created at this scale.
    void SetScale(int scale);

    // --- Columns ---
    // A number is the column's nArrayCol, a text its cField. `memo` is a
    // logical (lMemo, then memoLines) or a number (nMemoLines).
    TEditBrwCol* AddCol(const Value& fieldOrPosition, const QString& picture = {}, const QString& title = {},
                        std::optional<int> width = {}, std::optional<int> alignment = {},
                        std::optional<int> clrText = {}, bool image = false, const Value& memo = {},
                        std::optional<int> memoLines = {});
    TEditBrwCol* AddColumn(const Value& fieldOrPosition, const QString& picture = {}, const QString& title = {},
                           std::optional<int> width = {})
    {
        return AddCol(fieldOrPosition, picture, title, width);
    }
    // Removes column n (1-based); with removeCells also its cell from every row.
    void DeleteCol(int n, bool removeCells = false);
    void DeleteColumn(int n, bool removeCells = false) { DeleteCol(n, removeCells); }
    const QList<TEditBrwCol*>& aColumns() const { return columnList_; }
    int nColumns() const { return int(columnList_.size()); }
    TEditBrwCol* column(int n) const { return columnList_.value(n - 1); }
    int nArrayCols() const { return arrayCols_; }
    int nHeaderLines() const { return headerLines_; }
    // Widens column n so the visible columns fill the client width.
    void AdjustColWidth(int n);
    // Fits column n (0: every column) to its widest cell text, and its title
    // with withTitle.
    void AutoFit(int n = 0, bool withTitle = true);
    // Removes every column and every row.
    void Reset();

    // --- Data ---
    // Installs rows the grid keeps itself; aData() works on them in place.
    void SetData(GridRows rows);
    // Shows the caller's rows in place: the caller keeps them alive.
    void SetArray(GridRows& rows);
    GridRows& aData();
    // Shows a dataset in place (nullptr: no rows). Without columns, one is
    // made per field, or per entry of `fields` (a name, or a number for an
    // array position).
    void SetTable(SqliteDataset* table, const ValueList& fields = {});
    SqliteDataset* oTable() const { return table_; }
    // Shows rows a source of the caller's reads as they are asked for (a
    // register too large to hold); columns address cells by position.
    void SetSource(std::unique_ptr<GridSource> source);
    bool isArraySource() const { return source_->isArray(); }
    // Rows of the source.
    int sourceSize() const { return source_->size(); }
    bool isGroupRow(int row) const;
    // The cells shown on a (1-based) row; nullptr for a group row or the
    // pending new row.
    const Row* rowCells(int row) const;
    QString groupCaption(int row) const;
    // The value a column shows on a row.
    Value cellValue(int row, int column) const;
    // The text a column shows on a row, formatted with its picture.
    QString cellDisplayText(int row, int column) const;

    void Reload(bool redraw = true);
    virtual void Refresh(bool whole = true);

    // --- Rows and state ---
    int nRow() const { return row_; }
    int nFirstRow() const { return firstRow_; }
    int nCol() const { return col_; }
    void SetCol(int column) { col_ = column; }
    int nFirstCol() const { return firstCol_; }
    int nFixedColumns() const { return fixedColumns_; }
    void SetFixedColumns(int n);
    int nLen() const { return sourceSize() + (nNewRecord() ? 1 : 0); }
    int nLenView() const { return nLen(); }
    int nRowCount() const;
    int nNewRecord() const { return newRecord_; }
    int nEditRow() const { return editRow_; }
    bool lSaving() const { return saving_; }
    // The view row of the pending new row (0 when none).
    int newRowAt() const { return newRecord_ ? newRowAt_ : 0; }
    // The source row shown on a view row (0 for the pending new row).
    int dataRow(int row) const;

    // --- Client area (set by the window, or by a test) ---
    void SetClientSize(int width, int height);
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }
    int scrollBarWidth = 17;
    const ScrollBarState& vScroll() const { return vScroll_; }
    const ScrollBarState& hScroll() const { return hScroll_; }

    // --- Navigation ---
    void GoUp();
    void GoDown();
    void GoPageUp();
    void GoPageDown();
    void GoTop();
    void GoBottom();
    void GoTo(int row);
    void GoLeft();
    void GoRight();
    void SetRow(int row);
    int SkipRow(int step = 1, std::optional<int> start = {}) const;
    // Scroll-bar input: the view moves, the current row does not.
    void SetFirstRow(int first);
    void ScrollColumns(int step);
    void ScrollColumnsToThumb(int pos);

    struct State {
        int nRow = 1;
        int nFirstRow = 1;
    };
    State SaveState() const { return {row_, firstRow_}; }
    void RestoreState(const State& state);

    // --- Layout ---
    void AdjustBars(bool redraw = true);
    void AdjustPos();
    void LoadData(std::optional<int> first = {}, bool adjust = true);
    // The row under a client y (0 in the header), the line's data row.
    int Pixel2Row(int y) const;
    int Line2Row(int line) const;
    // The height of a visible line: the current row is nSelectionHeight
    // rows high.
    int lineHeight(int row) const;
    // The row painted at a client y, counting the tall current row (0 in
    // the header or below the last row).
    int rowAtPixel(int y) const;
    // The client y where a visible row's line starts (-1 when not shown).
    int rowTop(int row) const;
    // The column under a client x: 0 over the margin, -1 right of the last
    // column, -2 over the option button; `sizingColumn` gets the column
    // whose right edge lies within 4 pixels of x when sizing is allowed.
    int Pixel2Col(int x, int* sizingColumn = nullptr, std::optional<bool> sizing = {}) const;
    QList<int> columnWidths() const;

    // --- Editing ---
    void Edit();
    void Save(bool confirm = false);
    void CancelEdit() { Save(false); }
    void Append();
    void Insert();
    void Delete();
    void AppendRow(const GridRow& row = {});
    void InsertRow(int position, std::optional<GridRow> row = {});
    void DeleteRow(int row, bool remove);
    // The values of the row being edited, one per column; the cell editors
    // show and change them.
    const Row& editValues() const { return editValues_; }
    Value editValue(int column) const { return editValues_.value(column - 1); }
    void setEditValue(int column, const Value& value);

    // --- Focus and posted keys ---
    enum class FocusFrom { OwnEditor, Form, OtherControl };
    void GotFocus(FocusFrom from);
    // Down-arrow presses the grid posts itself run after the current message:
    // the window calls runPostedKeys() then; a test calls it directly.
    bool downKeyPosted() const { return downPosted_; }
    void runPostedKeys();

    // Called by columns when a title changes.
    void titlesChanged();

protected:
    // Hooks for the window; the defaults do what a grid without one can.
    virtual void Beep() {}
    // Fills (with load) and places the editors of the row being edited;
    // false when no editor could be placed.
    virtual bool PlaceEdits(bool load);
    virtual void HideEdits() {}
    // The grid becomes the form's active control.
    virtual void ActivateGrid() {}
    virtual void ScrollBarsChanged() {}
    virtual void SchedulePostedKeys() {}
    virtual bool windowVisible() const { return true; }
    virtual int TextWidth(const QString& text) const;
    // A column is about to be destroyed: the window lets go of what it
    // keeps for it, or a later column made at the same address would get it.
    virtual void ColumnDeleted(const TEditBrwCol*) {}

    // Lets window messages that are waiting run (after a delete, so the
    // deleted row disappears from the screen before the handlers go on).
    virtual void ProcessPendingMessages() {}

    void LoadLine();
    void postDownKey();
    // Scrolls the columns so that firstCol is the first scrolled-in one.
    void ScrollToFirstCol(int firstCol) { setFirstCol(firstCol); }
    // Forgets a Down press that has not run yet.
    void discardPostedKeys() { downPosted_ = false; }

private:
    enum class AddLineOutcome { Nothing, NewRow, Added };

    int scaled(int size) const { return size * scale_ / 100; }
    void recountColumns();
    void installSource(std::unique_ptr<GridSource> source);
    void createColumnsFromFields(const ValueList& fields);
    void positionSource(int row);
    bool moveSourceTo(int row);
    void dropPendingRow();
    void rowsInsertedAt(int line);
    void startNewRow(int newRecord, int at);
    AddLineOutcome AddLine();
    bool changeAllowed();
    void answerHandledEdit(const Value& answer);
    void setFirstCol(int next);
    void followSourceRecord();
    void storeRow();
    // A new array row has nArrayCols cells, or one per column.
    int blankCells() const { return arrayCols_ > 0 ? arrayCols_ : nColumns(); }
    void clampRowAndFirst(bool adjust);
    int nearestDataRow(int row) const;
    int lastFirstRow() const;
    void fire(const Notify& event) { if (event) event(*this); }
    void fire(const NotifyNew& event, int n) { if (event) event(*this, n); }
    Value ask(const Ask& event) { return event ? event(*this) : Value(); }
    Value ask(const AskNew& event, int n) { return event ? event(*this, n) : Value(); }

    int scale_ = 100;
    std::optional<QFont> fontHeader_;
    QStringList bitmapNames_;
    QList<QIcon> images_;
    std::vector<std::unique_ptr<TEditBrwCol>> columns_;
    QList<TEditBrwCol*> columnList_;
    int arrayCols_ = 0;
    int headerLines_ = 1;

    GridRows ownRows_;
    GridRows* rows_ = &ownRows_;
    SqliteDataset* table_ = nullptr;
    std::unique_ptr<GridSource> source_;

    int row_ = 1;
    int firstRow_ = 1;
    int col_ = 1;
    int firstCol_ = 1;
    int fixedColumns_ = 0;
    int newRecord_ = 0;
    int newRowAt_ = 0;
    int editRow_ = 0;
    bool saving_ = false;
    Row editValues_;
    bool downPosted_ = false;

    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int lastRowCount_ = -1;
    ScrollBarState vScroll_;
    ScrollBarState hScroll_;
};

}  // namespace lodrix
