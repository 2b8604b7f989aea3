/*
 * Keeps the grid's columns, images and data without a widget. Each column is owned by columns_ and
 * listed by position in columnList_, which every 1-based lookup uses; adding or deleting one
 * recounts the array width and resizes the edit values to one per column. Deletion tells the
 * window through ColumnDeleted before the column is destroyed. Data arrives through SetData,
 * SetArray, SetSource or SetTable; each cancels any edit and ends in installSource, which swaps
 * the source and reloads. View rows map to source rows through dataRow, which skips the pending
 * new row, and the cell helpers read values through that mapping.
 */
#include "grid/xeditbrowse.h"

#include "core/pictures.h"
#include "grid/celltext.h"
#include "platform/sqldataset.h"

#include <QFontMetrics>

namespace lodrix {

// scale_ starts at 100, so a scale of 100 leaves the default sizes as they are.
XEditBrowse::XEditBrowse(int scale) : source_(std::make_unique<ArrayGridSource>(ownRows_))
{
    SetScale(scale);
}

XEditBrowse::~XEditBrowse() = default;

void XEditBrowse::SetScale(int scale)
{
    // Sizes are rescaled from the scale in force: going from 100 to 150 turns a row height of 18
    // into 27.
    if (scale <= 0 || scale == scale_)
        return;
    const auto rescale = [&](int size) { return size * scale / scale_; };
    nRowHeight = rescale(nRowHeight);
    nHeaderHeight = rescale(nHeaderHeight);
    nFooterHeight = rescale(nFooterHeight);
    nMarginWidth = rescale(nMarginWidth);
    scale_ = scale;
}

void XEditBrowse::SetFontHeader(const std::optional<QFont>& font)
{
    // A font equal to the grid's stores none, so the header follows later changes to oFont.
    fontHeader_ = font && *font != oFont ? font : std::nullopt;
    Refresh();
}

// --- Images ---

void XEditBrowse::AddImage(const QString& name)
{
    AddImage(pictureIcon(name), name);
}

void XEditBrowse::AddImage(const QIcon& image, const QString& name)
{
    images_ << image;
    bitmapNames_ << name;
    Refresh();
}

void XEditBrowse::DeleteImage(int n)
{
    // Images are numbered from 1; an out-of-range number is ignored, and names and images are
    // removed together so they stay in step.
    if (n < 1 || n > images_.size())
        return;
    images_.removeAt(n - 1);
    bitmapNames_.removeAt(n - 1);
    Refresh();
}

// --- Columns ---

TEditBrwCol* XEditBrowse::AddCol(const Value& fieldOrPosition, const QString& picture, const QString& title,
                                 std::optional<int> width, std::optional<int> alignment,
                                 std::optional<int> clrText, bool image, const Value& memo,
                                 std::optional<int> memoLines)
{
    // The default width of 60 is scaled at the scale in force.
    auto column = std::make_unique<TEditBrwCol>(*this, scaled(60));
    if (fieldOrPosition.isNumber())
        column->nArrayCol = int(fieldOrPosition.toInt());
    else
        column->cField = fieldOrPosition.toText();
    column->cPicture = picture;
    if (width)
        column->nWidth = scaled(*width);
    if (alignment)
        column->nAlignment = *alignment;
    if (clrText)
        column->nClrText = *clrText;
    column->lImage = image;
    // Image columns start out not editable.
    column->lEditable = !image;
    // A number sets only the line count; a logical sets lMemo and, when given, the line count.
    if (memo.isNumber()) {
        column->nMemoLines = int(memo.toInt());
    } else if (memo.isLogical()) {
        column->lMemo = memo.toBool();
        if (memoLines)
            column->nMemoLines = *memoLines;
    }
    TEditBrwCol* added = column.get();
    columns_.push_back(std::move(column));
    columnList_ << added;
    added->SetTitle(title);
    recountColumns();
    // With a dataset installed, the field's position is looked up at once.
    if (table_ && !added->cField.isEmpty())
        added->nField = table_->FieldPos(added->cField);
    // The edit values keep one entry per column.
    editValues_.resize(nColumns());
    return added;
}

void XEditBrowse::DeleteCol(int n, bool removeCells)
{
    if (n < 1 || n > nColumns())
        return;
    // The edit ends first, so no editor or edit value refers to the column being removed.
    CancelEdit();
    if (removeCells && source_->isArray()) {
        // Cells are removed only from array rows. Later columns then name one position less:
        // removing cell index 2 turns an nArrayCol of 5 into 4.
        const int cell = columnList_[n - 1]->cellIndex(n);
        for (GridRow& row : *rows_)
            if (!row.isGroup() && cell >= 0 && cell < row.cells().size())
                row.cells().removeAt(cell);
        // Columns that name their cell keep naming the same value.
        for (TEditBrwCol* column : columnList_)
            if (column->nArrayCol > cell + 1)
                --column->nArrayCol;
    }
    // ColumnDeleted runs before erase, which destroys the column, so the window lets go of what it
    // keeps for that address.
    ColumnDeleted(columnList_[n - 1]);
    columnList_.removeAt(n - 1);
    columns_.erase(columns_.begin() + (n - 1));
    editValues_.resize(nColumns());
    recountColumns();
    titlesChanged();
    AdjustBars();
}

void XEditBrowse::recountColumns()
{
    // The largest nArrayCol of any column; 0 when none names a position.
    arrayCols_ = 0;
    for (const TEditBrwCol* column : columnList_)
        arrayCols_ = qMax(arrayCols_, column->nArrayCol);
}

void XEditBrowse::titlesChanged()
{
    // The header is as many lines as the longest title, at least one.
    headerLines_ = 1;
    for (const TEditBrwCol* column : columnList_)
        headerLines_ = qMax(headerLines_, int(column->cTitle().size()));
}

QList<int> XEditBrowse::columnWidths() const
{
    QList<int> widths;
    widths.reserve(nColumns());
    for (const TEditBrwCol* column : columnList_)
        widths << (column->lVisible ? qMax(0, column->nWidth) : 0);
    return widths;
}

void XEditBrowse::AdjustColWidth(int n)
{
    TEditBrwCol* target = column(n);
    if (!target)
        return;
    int used = nMarginWidth;
    for (int width : columnWidths())
        used += width;
    // The column only grows: with client width 500, margin 0 and columns of 100 and 150, the
    // target gains 250; when the columns already fill the width nothing changes.
    if (used < clientWidth_)
        target->nWidth += clientWidth_ - used;
    AdjustBars();
}

int XEditBrowse::TextWidth(const QString& text) const
{
    return QFontMetrics(oFont).horizontalAdvance(text);
}

void XEditBrowse::AutoFit(int n, bool withTitle)
{
    for (int p = 1; p <= nColumns(); ++p) {
        if (n != 0 && p != n)
            continue;
        TEditBrwCol& target = *columnList_[p - 1];
        int widest = 0;
        if (withTitle && !target.cTitle().isEmpty())
            widest = TextWidth(target.cTitle().last());
        for (int row = 1; row <= sourceSize(); ++row)
            if (!source_->isGroup(row))
                widest = qMax(widest, TextWidth(cellDisplayText(row, p)));
        // Six pixels are added to the widest text: text 54 wide gives 60.
        target.nWidth = widest + 6;
    }
    AdjustBars();
    Refresh();
}

void XEditBrowse::Reset()
{
    CancelEdit();
    for (const TEditBrwCol* c : columnList_)
        ColumnDeleted(c);
    columns_.clear();
    columnList_.clear();
    editValues_.clear();
    recountColumns();
    titlesChanged();
    ownRows_.clear();
    rows_ = &ownRows_;
    table_ = nullptr;
    installSource(std::make_unique<ArrayGridSource>(ownRows_));
}

// --- Data ---

void XEditBrowse::installSource(std::unique_ptr<GridSource> source)
{
    CancelEdit();
    source_ = std::move(source);
    // The current row is kept at least 1.
    row_ = qMax(1, row_);
    Reload();
}

void XEditBrowse::SetData(GridRows rows)
{
    CancelEdit();
    ownRows_ = std::move(rows);
    rows_ = &ownRows_;
    table_ = nullptr;
    installSource(std::make_unique<ArrayGridSource>(ownRows_));
}

void XEditBrowse::SetArray(GridRows& rows)
{
    CancelEdit();
    // The grid's own rows are emptied; rows_ now points at the caller's rows.
    ownRows_.clear();
    rows_ = &rows;
    table_ = nullptr;
    installSource(std::make_unique<ArrayGridSource>(rows));
}

void XEditBrowse::SetSource(std::unique_ptr<GridSource> source)
{
    CancelEdit();
    ownRows_.clear();
    rows_ = &ownRows_;
    table_ = nullptr;
    installSource(std::move(source));
}

GridRows& XEditBrowse::aData()
{
    return *rows_;
}

void XEditBrowse::SetTable(SqliteDataset* table, const ValueList& fields)
{
    CancelEdit();
    // No dataset leaves the grid with an empty set of its own rows.
    if (!table) {
        SetData({});
        return;
    }
    table_ = table;
    ownRows_.clear();
    rows_ = &ownRows_;
    // Columns are made from the fields only when the grid has none.
    if (nColumns() == 0)
        createColumnsFromFields(fields);
    for (TEditBrwCol* c : columnList_)
        c->nField = c->cField.isEmpty() ? -1 : table->FieldPos(c->cField);
    installSource(std::make_unique<DatasetGridSource>(*table));
}

// The dataset tells no field lengths, so a made column is as wide as its
// field's name.
void XEditBrowse::createColumnsFromFields(const ValueList& fields)
{
    const QStringList& names = table_->FieldNames();
    ValueList wanted = fields;
    if (wanted.isEmpty())
        for (const QString& name : names)
            wanted << Value(name);
    for (const Value& field : wanted) {
        // A number names a field by its 1-based position; an out-of-range number gives an empty
        // name.
        const QString name = field.isNumber() ? names.value(int(field.toInt()) - 1) : field.toText();
        TEditBrwCol* made = AddCol(field, {}, name);
        // Eight pixels per character, scaled: a six-letter name gives 48 at scale 100.
        made->nWidth = scaled(int(name.size()) * 8);
    }
}

bool XEditBrowse::isGroupRow(int row) const
{
    const int data = dataRow(row);
    return data >= 1 && data <= sourceSize() && source_->isGroup(data);
}

int XEditBrowse::dataRow(int row) const
{
    // With the pending new row on view row 3, rows 1 and 2 map to themselves, row 3 to 0 and row 4
    // to source row 3.
    if (newRecord_ == 0 || row < newRowAt_)
        return row;
    return row == newRowAt_ ? 0 : row - 1;
}

const Row* XEditBrowse::rowCells(int row) const
{
    const int data = dataRow(row);
    if (data < 1 || data > sourceSize())
        return nullptr;
    return source_->cells(data);
}

QString XEditBrowse::groupCaption(int row) const
{
    return isGroupRow(row) ? source_->caption(dataRow(row)) : QString();
}

Value XEditBrowse::cellValue(int row, int column) const
{
    const Row* cells = rowCells(row);
    const TEditBrwCol* c = this->column(column);
    if (!cells || !c)
        return {};
    return cells->value(c->cellIndex(column));
}

QString XEditBrowse::cellDisplayText(int row, int column) const
{
    const TEditBrwCol* c = this->column(column);
    return c ? cellText(cellValue(row, column), c->cPicture) : QString();
}

void XEditBrowse::Reload(bool redraw)
{
    CancelEdit();
    // A non-array source with a current record moves the current row to it.
    if (!source_->isArray() && source_->currentRecord() > 0)
        row_ = source_->currentRecord();
    AdjustBars(redraw);
    LoadData();
    if (redraw)
        Refresh();
}

// The core draws nothing; the window overrides it.
void XEditBrowse::Refresh(bool) {}

void XEditBrowse::setEditValue(int column, const Value& value)
{
    // Columns outside 1..nColumns are ignored.
    if (column >= 1 && column <= editValues_.size())
        editValues_[column - 1] = value;
}

}  // namespace lodrix
