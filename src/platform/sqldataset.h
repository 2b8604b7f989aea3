#pragma once
// The rows of a table or query held in memory, with a current position and
// writes back to the table they came from. Every row keeps the row id it has
// in its table (field "_RowId_"). The grid works on these rows in place.
// Rows are held packed (see PackedRows): a whole journal fits in memory.

#include "platform/packedrows.h"
#include "platform/value.h"

#include <QStringList>
#include <QVector>

namespace lodrix {

class SqliteDataSource;

class SqliteDataset {
public:
    SqliteDataset(SqliteDataSource& source, QString statement, ValueList params = {});

    // Reads every row; a failing statement throws. Returns whether it is open.
    bool Open();
    void Close();
    bool lOpen() const { return open_; }
    // Reads the rows again and keeps the position where it can.
    void Refresh();

    int RecCount() const { return rows_.size(); }
    int RecNo() const { return recNo_; }  // 1-based; RecCount()+1 past the end
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    void GoTo(int recNo);
    void GoTop() { GoTo(1); }
    void GoBottom() { GoTo(RecCount()); }
    void Skip(int n = 1);

    const QStringList& FieldNames() const { return names_; }
    int FieldPos(const QString& name) const;  // 0-based; -1 when missing
    Value FieldGet(const QString& name) const;
    Value FieldGet(int index) const;
    void FieldPut(const QString& name, const Value& value);
    void FieldPut(int index, const Value& value);
    qint64 RowId() const;

    // A new blank row at the end, made current; FastUpdate inserts it.
    void FastAddNew();
    // Starts changing the current row; FastUpdate writes the changed fields.
    void FastEdit();
    // Writes the pending insert or changes; false when there is nothing to
    // write. Changes, and Delete, are written only over the row as it was
    // read: one that another workstation changed or removed since throws
    // (code kChangedElsewhereCode, the user's words), and nothing is written.
    bool FastUpdate();
    // Drops a pending insert or restores the row being edited.
    void Cancel();
    // While a row is being added or changed: whether a field was written,
    // and the value it had before (nil on a new row).
    bool FieldChanged(int index) const;
    Value FieldOldValue(int index) const;
    // Deletes the current row from its table and from the dataset.
    void Delete();
    // Throws, as a write over it would, when the current row is no longer
    // stored as it was read (a window about to act on it).
    void requireCurrentAsRead();

    // The table written by FastUpdate and Delete ("" when the rows do not
    // come from one table).
    const QString& TableName() const { return table_; }
    const QString& Statement() const { return statement_; }

    // In-place access for views of the rows (0-based). The reference is
    // good until rows far away are asked for: a view takes what it needs
    // from it at once. A change made through the second is kept.
    const Row& rowAt(int index) const { return rows_.row(index); }
    Row& rowAt(int index) { return rows_.editableRow(index); }
    qint64 rowIdAt(int index) const { return rowIds_[index]; }

private:
    enum class Pending { None, Insert, Edit };

    void load();
    int currentIndex() const;
    void requireCurrent(const char* operation) const;
    QStringList changedWritableFields(QList<int>& indexes) const;
    // The columns of the table the rows hold, and where.
    QStringList writableFields(QList<int>& indexes) const;
    void rereadCurrent();
    // Throws when the stored row is no longer `asRead`.
    void requireAsRead(qint64 rowId, const Row& asRead);
    // A check and the write it guards in one transaction: the caller's, or one of their own.
    void writeOverRowAsRead(qint64 rowId, const Row& asRead, const QString& sql, const ValueList& params);

    SqliteDataSource& source_;
    QString statement_;
    ValueList params_;
    bool open_ = false;
    bool hasRowIds_ = false;
    QStringList names_;
    QVector<bool> writable_;
    QString table_;
    PackedRows rows_;
    QVector<qint64> rowIds_;
    int recNo_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    Pending pending_ = Pending::None;
    Row saved_;
    QVector<bool> changed_;
};

}  // namespace lodrix
