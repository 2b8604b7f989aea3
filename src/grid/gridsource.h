#pragma once
// The rows behind an editable grid: an array of rows or a dataset. Both are
// worked on in place; the grid never copies them. Row numbers are 1-based.

#include "grid/gridrow.h"

#include <QList>

namespace lodrix {

class SqliteDataset;
class TEditBrwCol;

class GridSource {
public:
    virtual ~GridSource() = default;

    virtual bool isArray() const = 0;
    virtual int size() const = 0;
    virtual bool isGroup(int row) const = 0;
    virtual QString caption(int row) const = 0;
    // The cells of a data row; nullptr for a group row.
    virtual const Row* cells(int row) const = 0;

    // Moves the source's record pointer to the row; true when it had to move.
    virtual bool position(int row) = 0;
    // The source's current record (0 when it has none).
    virtual int currentRecord() const = 0;

    // Stores the edited values: into the existing row, or into a new row
    // appended (newRecord 1) or inserted at the row (newRecord 2).
    virtual void store(int row, int newRecord, const QList<TEditBrwCol*>& columns, const Row& values,
                       int blankCells) = 0;
};

class ArrayGridSource : public GridSource {
public:
    explicit ArrayGridSource(GridRows& rows) : rows_(rows) {}

    bool isArray() const override { return true; }
    int size() const override { return int(rows_.size()); }
    bool isGroup(int row) const override { return rows_[row - 1].isGroup(); }
    QString caption(int row) const override { return rows_[row - 1].caption(); }
    const Row* cells(int row) const override;
    bool position(int) override { return false; }
    int currentRecord() const override { return 0; }
    void store(int row, int newRecord, const QList<TEditBrwCol*>& columns, const Row& values,
               int blankCells) override;

    GridRows& rows() { return rows_; }

private:
    GridRows& rows_;
};

class DatasetGridSource : public GridSource {
public:
    explicit DatasetGridSource(SqliteDataset& table) : table_(table) {}

    bool isArray() const override { return false; }
    int size() const override;
    bool isGroup(int) const override { return false; }
    QString caption(int) const override { return {}; }
    const Row* cells(int row) const override;
    bool position(int row) override;
    int currentRecord() const override;
    // Only columns with a field are written; a failed write leaves the
    // dataset as it was and passes the error on.
    void store(int row, int newRecord, const QList<TEditBrwCol*>& columns, const Row& values,
               int blankCells) override;

    SqliteDataset& table() { return table_; }

private:
    SqliteDataset& table_;
};

}  // namespace lodrix
