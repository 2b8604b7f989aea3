/*
 * Keeps the rows of one statement in memory and writes edits back to the single table they came
 * from. load rewrites a plain SELECT to carry each row's rowid as a hidden first column. It takes
 * the first table any column comes from and marks writable only the columns read straight from it,
 * keeping rowIds_ index for index with rows_. FieldPut, FastEdit and FastAddNew open a pending
 * edit or insert, saving the row as read in saved_ and flagging changed_. FastUpdate writes only
 * changed writable fields. Edits and deletes go through writeOverRowAsRead, which first checks
 * that the stored row still matches.
 */
#include "platform/sqldataset.h"

#include "platform/codec.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <sqlite3.h>

namespace lodrix {

namespace {

// The name FieldGet answers with the row id; it is also the alias withRowId gives rowid, and
// FieldGet matches it case-insensitively.
const QString kRowIdField = QStringLiteral("_RowId_");

// "SELECT x FROM t" -> "SELECT rowid AS _RowId_, x FROM t". A statement that
// does not take the row id (joins, compound selects) is used as it stands.
QString withRowId(const QString& statement)
{
    const QString trimmed = statement.trimmed();
    // Only text that begins with "SELECT" and a blank gets the row id; "SELECT" followed by a line
    // break, or a leading WITH, returns empty, and the statement is used as it stands.
    if (!trimmed.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive))
        return {};
    // mid(7) drops the seven characters of "SELECT ".
    const QString rest = trimmed.mid(7).trimmed();
    // Grouped rows stand for no single row of the table: such a dataset is
    // read-only, or an edit would write to whichever row SQLite picked.
    if (rest.startsWith(QLatin1String("DISTINCT "), Qt::CaseInsensitive)
        || rest.contains(QLatin1String("GROUP BY"), Qt::CaseInsensitive))
        return {};
    return QStringLiteral("SELECT rowid AS _RowId_, ") + rest;
}

// Whether SQLite accepts the text, by preparing it and discarding it at once; load uses it to fall
// back to the bare statement when the added rowid does not resolve.
bool prepares(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray bytes = toWindows1252(sql);
    const int rc = sqlite3_prepare_v2(db, bytes.constData(), int(bytes.size()), &stmt, nullptr);
    // sqlite3_finalize on a null statement does nothing, so this also runs when preparing failed.
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

}  // namespace

SqliteDataset::SqliteDataset(SqliteDataSource& source, QString statement, ValueList params)
    : source_(source), statement_(std::move(statement)), params_(std::move(params))
{
}

bool SqliteDataset::Open()
{
    // load throws on a failing statement, so open_ is set only once every row has been read;
    // GoTo(1) then sets Bof and Eof, which are both true for an empty result.
    load();
    open_ = true;
    GoTo(1);
    return open_;
}

void SqliteDataset::Close()
{
    open_ = false;
    rows_.clear(0);
    rowIds_.clear();
    recNo_ = 0;
    // Any pending insert or edit is dropped unwritten along with the rows.
    eof_ = bof_ = true;
    pending_ = Pending::None;
}

void SqliteDataset::load()
{
    QString sql = statement_;
    const QString candidate = withRowId(statement_);
    // Row ids need a connection and a rewritten statement that SQLite prepares; otherwise the
    // original text runs, table_ is cleared below, and the dataset cannot be written.
    hasRowIds_ = !candidate.isEmpty() && source_.handle() && prepares(source_.handle(), candidate);
    if (hasRowIds_)
        sql = candidate;

    lodrix::Statement st(source_, sql, params_);
    sqlite3_stmt* h = st.handle();
    // With row ids, column 0 is the rowid, so field index i is column i+1 of the statement.
    const int first = hasRowIds_ ? 1 : 0;
    const int n = st.columnCount();
    names_.clear();
    writable_.clear();
    table_.clear();
    for (int i = first; i < n; ++i) {
        names_ << st.columnName(i);
        const char* t = sqlite3_column_table_name(h, i);
        // table_ becomes the first table any column names as its source; computed columns report
        // no table and are passed over.
        if (table_.isEmpty() && t)
            table_ = QString::fromUtf8(t);
    }
    for (int i = first; i < n; ++i) {
        const char* t = sqlite3_column_table_name(h, i);
        const char* origin = sqlite3_column_origin_name(h, i);
        // A column is writable only when row ids were read and it has an origin column in table_;
        // a computed column such as x+1 has no origin and stays read-only.
        writable_ << (hasRowIds_ && t && origin && QString::fromUtf8(t) == table_);
    }
    if (!hasRowIds_)
        table_.clear();

    // Whether each field's declared type is DATE, read once for the statement rather than once per
    // row; it decides whether an integer comes back as a date.
    std::vector<bool> isDate;
    for (int i = first; i < n; ++i)
        isDate.push_back(isDateColumn(h, i));
    rows_.clear(int(names_.size()));
    rowIds_.clear();
    while (st.step()) {
        rows_.appendFrom(h, first, isDate);
        // A 0 in rowIds_ stands for no row id.
        rowIds_.append(hasRowIds_ ? sqlite3_column_int64(h, 0) : 0);
    }
    pending_ = Pending::None;
    // A reload drops any pending edit without writing it and sizes changed_ to the new field list.
    changed_.fill(false, names_.size());
}

void SqliteDataset::Refresh()
{
    // Keeps the record number, not the row: if rows were added or removed before it, another row
    // becomes current, and GoTo clamps a number that now lies past the end.
    const int keep = recNo_;
    load();
    GoTo(keep);
}

void SqliteDataset::GoTo(int recNo)
{
    // An empty dataset sits at record 1 with both Bof and Eof set.
    if (rows_.isEmpty()) {
        recNo_ = 1;
        eof_ = bof_ = true;
        return;
    }
    eof_ = bof_ = false;
    // Out-of-range numbers are clamped: below 1 gives record 1 with Bof, beyond the last gives
    // RecCount()+1 with Eof; with 3 rows, GoTo(7) leaves RecNo 4 and Eof true.
    if (recNo < 1) {
        recNo_ = 1;
        bof_ = true;
    } else if (recNo > RecCount()) {
        recNo_ = RecCount() + 1;
        eof_ = true;
    } else {
        recNo_ = recNo;
    }
}

void SqliteDataset::Skip(int n)
{
    if (rows_.isEmpty()) {
        GoTo(1);
        return;
    }
    // Skip(-1) from record 1 reaches GoTo(0), which means record 1 with Bof set.
    GoTo(recNo_ + n);
}

int SqliteDataset::currentIndex() const
{
    // -1 at Eof (RecNo is RecCount()+1), after Close (RecNo is 0) or with no rows; otherwise the
    // 0-based row.
    return (recNo_ >= 1 && recNo_ <= RecCount()) ? recNo_ - 1 : -1;
}

void SqliteDataset::requireCurrent(const char* operation) const
{
    if (currentIndex() < 0)
        throw Error(QStringLiteral("DATASET"), QStringLiteral("No hay registro actual"),
                    {Value(statement_), Value(QString::fromUtf8(operation))});
}

int SqliteDataset::FieldPos(const QString& name) const
{
    // The first case-insensitive match wins, so of two columns with the same name only the first
    // can be reached by name.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Value SqliteDataset::FieldGet(int index) const
{
    const int row = currentIndex();
    // With no current row or a bad index the result is a nil Value, not an error, unlike the
    // lookup by name.
    if (row < 0 || index < 0 || index >= names_.size())
        return {};
    return rows_.value(row, index);
}

Value SqliteDataset::FieldGet(const QString& name) const
{
    // Answered before searching names_, because load leaves the rowid column out of the field
    // list.
    if (name.compare(kRowIdField, Qt::CaseInsensitive) == 0)
        return Value(RowId());
    const int i = FieldPos(name);
    if (i < 0)
        throw Error(QStringLiteral("DATASET"), QStringLiteral("Campo inexistente: ") + name, {Value(statement_)});
    return FieldGet(i);
}

void SqliteDataset::FieldPut(int index, const Value& value)
{
    requireCurrent("FieldPut");
    if (index < 0 || index >= names_.size())
        return;
    // A first write without FastEdit opens an edit and saves the row as read; during an insert
    // saved_ is left alone.
    if (pending_ == Pending::None) {
        saved_ = rows_.row(currentIndex());
        pending_ = Pending::Edit;
    }
    rows_.editableRow(currentIndex())[index] = value;
    // A write to a read-only column is kept in memory, but changedWritableFields leaves it out, so
    // it is never stored.
    changed_[index] = true;
}

void SqliteDataset::FieldPut(const QString& name, const Value& value)
{
    const int i = FieldPos(name);
    if (i < 0)
        throw Error(QStringLiteral("DATASET"), QStringLiteral("Campo inexistente: ") + name, {Value(statement_)});
    FieldPut(i, value);
}

qint64 SqliteDataset::RowId() const
{
    const int row = currentIndex();
    // 0 with no current row, and also for every row when no row ids were read.
    return row < 0 ? 0 : rowIds_[row];
}

void SqliteDataset::FastAddNew()
{
    // Cancel first drops an earlier unsaved new row or restores an edited one, so at most one new
    // row exists at a time.
    Cancel();
    rows_.append(Row(names_.size()));
    // Stays 0 until FastUpdate stores the id SQLite gave the inserted row.
    rowIds_.append(0);
    GoTo(RecCount());
    pending_ = Pending::Insert;
    changed_.fill(false, names_.size());
}

void SqliteDataset::FastEdit()
{
    requireCurrent("FastEdit");
    // A second call while an insert or edit is pending keeps the first saved_ row.
    if (pending_ != Pending::None)
        return;
    saved_ = rows_.row(currentIndex());
    pending_ = Pending::Edit;
    changed_.fill(false, names_.size());
}

QStringList SqliteDataset::changedWritableFields(QList<int>& indexes) const
{
    QStringList fields;
    // Names and indexes come out in the same order, so parameters built from the indexes line up
    // with the column list.
    for (int i = 0; i < names_.size(); ++i)
        if (changed_[i] && writable_[i]) {
            fields << names_[i];
            indexes << i;
        }
    return fields;
}

bool SqliteDataset::FastUpdate()
{
    if (pending_ == Pending::None)
        return false;
    // Checked before anything is cleared, so a refused write leaves the edit pending for Cancel or
    // another try.
    if (table_.isEmpty())
        throw Error(QStringLiteral("DATASET"), QStringLiteral("El conjunto de datos no se puede modificar"),
                    {Value(statement_)});
    const int row = currentIndex();
    QList<int> indexes;
    const QStringList fields = changedWritableFields(indexes);
    ValueList params;
    for (int i : indexes)
        params << rows_.value(row, i);

    if (pending_ == Pending::Insert) {
        QString sql;
        if (fields.isEmpty()) {
            // A new row with no written field is still inserted and takes every column's default.
            sql = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int k = 0; k < fields.size(); ++k)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + fields.join(QLatin1Char(','))
                  + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        source_.Execute(sql, params);
        // The new row's id lets later edits and deletes of that row find it.
        rowIds_[row] = source_.LastInsertRowId();
        rereadCurrent();
    } else if (!fields.isEmpty()) {
        QStringList sets;
        for (const QString& f : fields)
            sets << f + QStringLiteral("=?");
        // The row id is bound last, for the final ? in WHERE rowid=?.
        params << Value(rowIds_[row]);
        // Checked against saved_, the row before the edit, because rows_ already holds the new
        // values.
        writeOverRowAsRead(rowIds_[row], saved_,
                           QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + sets.join(QLatin1Char(','))
                               + QStringLiteral(" WHERE rowid=?"),
                           params);
        // As stored: the column's type may have changed what was written.
        rereadCurrent();
    }
    pending_ = Pending::None;
    changed_.fill(false, names_.size());
    return true;
}

QStringList SqliteDataset::writableFields(QList<int>& indexes) const
{
    QStringList fields;
    for (int i = 0; i < names_.size(); ++i)
        if (writable_[i]) {
            fields << names_[i];
            indexes << i;
        }
    return fields;
}

void SqliteDataset::requireAsRead(qint64 rowId, const Row& asRead)
{
    QList<int> idx;
    const QStringList cols = writableFields(idx);
    // The leading 1 makes a found row non-empty even when no column is writable, so an empty
    // result means the row is gone; stored columns are shifted by one.
    const Row stored = source_.QueryRow(QStringLiteral("SELECT 1,") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                            + table_ + QStringLiteral(" WHERE rowid=?"),
                                        {Value(rowId)});
    bool same = !stored.isEmpty();
    for (int k = 0; same && k < idx.size(); ++k)
        same = stored.value(k + 1) == asRead.value(idx[k]);
    if (!same)
        throw Error(QStringLiteral("DATASET"), changedElsewhereText(rowOfTable(table_)), {Value(statement_)},
                    kChangedElsewhereCode);
}

void SqliteDataset::requireCurrentAsRead()
{
    requireCurrent("requireCurrentAsRead");
    const int row = currentIndex();
    const Row asRead = rows_.row(row);
    requireAsRead(rowIds_[row], asRead);
}

void SqliteDataset::writeOverRowAsRead(qint64 rowId, const Row& asRead, const QString& sql, const ValueList& params)
{
    // Inside the caller's transaction, the check and the write join it, and rolling back is left
    // to the caller.
    if (source_.inTransaction()) {
        requireAsRead(rowId, asRead);
        source_.Execute(sql, params);
        return;
    }
    // BEGIN IMMEDIATE takes the write lock before the check, so no other connection can change the
    // row between the check and the write.
    source_.BeginImmediate();
    try {
        requireAsRead(rowId, asRead);
        source_.Execute(sql, params);
        source_.CommitTrans();
    } catch (const Error&) {
        // A failed rollback is swallowed, so the error rethrown is the one that ended the write.
        try {
            source_.RollBackTrans();
        } catch (const Error&) {
        }
        throw;
    }
}

// After an insert the row takes the table's defaults.
void SqliteDataset::rereadCurrent()
{
    const int row = currentIndex();
    QList<int> idx;
    const QStringList cols = writableFields(idx);
    // With no writable column there is nothing to read back.
    if (cols.isEmpty())
        return;
    const Row fresh = source_.QueryRow(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                           + table_ + QStringLiteral(" WHERE rowid=?"),
                                       {Value(rowIds_[row])});
    Row& cells = rows_.editableRow(row);
    // Only writable positions are overwritten, so computed fields keep their values; if the row is
    // not found, fresh is empty and nothing changes.
    for (int k = 0; k < idx.size() && k < fresh.size(); ++k)
        cells[idx[k]] = fresh[k];
}

bool SqliteDataset::FieldChanged(int index) const
{
    // False outside a pending insert or edit, whatever changed_ holds.
    return pending_ != Pending::None && index >= 0 && index < changed_.size() && changed_[index];
}

Value SqliteDataset::FieldOldValue(int index) const
{
    // During an edit, the saved row; during an insert, nil; otherwise the current value.
    if (pending_ == Pending::Edit)
        return saved_.value(index);
    return pending_ == Pending::Insert ? Value() : FieldGet(index);
}

void SqliteDataset::Cancel()
{
    if (pending_ == Pending::Insert) {
        // The pending row is always the last one; if it was still current, its record number now
        // lies past the end, so GoTo leaves the dataset at Eof.
        rows_.removeAt(rows_.size() - 1);
        rowIds_.removeLast();
        GoTo(recNo_);
    } else if (pending_ == Pending::Edit && currentIndex() >= 0) {
        rows_.editableRow(currentIndex()) = saved_;
    }
    pending_ = Pending::None;
    changed_.fill(false, names_.size());
}

void SqliteDataset::Delete()
{
    requireCurrent("Delete");
    // An unsaved new row is only dropped from memory.
    if (pending_ == Pending::Insert) {
        Cancel();
        return;
    }
    if (table_.isEmpty())
        throw Error(QStringLiteral("DATASET"), QStringLiteral("El conjunto de datos no se puede modificar"),
                    {Value(statement_)});
    const int row = currentIndex();
    const Row asRead = rows_.row(row);
    writeOverRowAsRead(rowIds_[row], asRead, QStringLiteral("DELETE FROM ") + table_ + QStringLiteral(" WHERE rowid=?"),
                       {Value(rowIds_[row])});
    rows_.removeAt(row);
    rowIds_.removeAt(row);
    pending_ = Pending::None;
    // The row after the deleted one takes its record number; deleting the last row leaves Eof.
    GoTo(recNo_);
}

}  // namespace lodrix
