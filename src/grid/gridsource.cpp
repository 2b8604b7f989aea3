/*
 * Implements the two row sources: the array source reads and writes the GridRow entries of a
 * referenced list, and the dataset source maps row numbers onto the dataset's record pointer. Grid
 * row n is list index n-1 in the array and record n in the dataset. store() is the only writer;
 * when newRecord asks for it, both sources first add the row they then fill.
 */
#include "grid/gridsource.h"

#include "grid/editbrwcol.h"
#include "platform/sqldataset.h"

namespace lodrix {

const Row* ArrayGridSource::cells(int row) const
{
    const GridRow& r = rows_[row - 1];
    return r.isGroup() ? nullptr : &r.cells();
}

void ArrayGridSource::store(int row, int newRecord, const QList<TEditBrwCol*>& columns, const Row& values,
                            int blankCells)
{
    int index = row - 1;
    // newRecord 1 appends a row of blankCells empty cells, 2 inserts one at row-1 clamped to
    // 0..size; with 3 rows, row 9 gives index 8, clamped to 3, so it appends.
    if (newRecord == 1) {
        rows_.append(GridRow(Row(blankCells)));
        index = size() - 1;
    } else if (newRecord == 2) {
        index = qBound(0, index, size());
        rows_.insert(index, GridRow(Row(blankCells)));
    }
    // A group row has no cells to fill, so nothing is written.
    if (rows_[index].isGroup())
        return;
    Row& cells = rows_[index].cells();
    for (int i = 0; i < columns.size(); ++i) {
        const TEditBrwCol& column = *columns[i];
        // cellIndex maps the 1-based column to a cell; a negative index means the column stores
        // nothing, and the cells grow to reach a higher one.
        const int cell = column.cellIndex(i + 1);
        if (cell < 0)
            continue;
        if (cells.size() <= cell)
            cells.resize(cell + 1);
        // Edited columns overwrite their cell; others only fill an empty cell with their default,
        // so existing values stay.
        if (column.inEditor())
            cells[cell] = values.value(i);
        else if (cells[cell].isEmpty())
            cells[cell] = column.uDefaultValue;
    }
}

int DatasetGridSource::size() const
{
    return table_.RecCount();
}

const Row* DatasetGridSource::cells(int row) const
{
    // Read-only: the grid writes through store(), and rows it only shows
    // are not stored again.
    return &std::as_const(table_).rowAt(row - 1);
}

bool DatasetGridSource::position(int row)
{
    if (table_.RecNo() == row)
        return false;
    table_.GoTo(row);
    return true;
}

int DatasetGridSource::currentRecord() const
{
    // With no records the answer is 0; a pointer past the end is clamped, so RecNo 6 of 5 records
    // reports 5.
    return table_.RecCount() == 0 ? 0 : qMin(table_.RecNo(), table_.RecCount());
}

void DatasetGridSource::store(int row, int newRecord, const QList<TEditBrwCol*>& columns, const Row& values, int)
{
    // Both 1 and 2 add a record; row is only used to go to an existing one.
    if (newRecord != 0)
        table_.FastAddNew();
    else
        table_.GoTo(row);
    try {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i]->inEditor() && !columns[i]->cField.isEmpty())
                table_.FieldPut(columns[i]->cField, values.value(i));
        table_.FastUpdate();
    } catch (...) {
        table_.Cancel();
        throw;
    }
}

}  // namespace lodrix
