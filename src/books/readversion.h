#pragma once
// What a window read of the books, as it read it, so that its save can tell
// in its own transaction that nobody changed it since: every column of each
// row, with the row's table and id. A row id alone says where a row is now,
// not that it is the row read: a row deleted at another workstation hands
// its id to the next row inserted there.

#include "books/bookrecords.h"
#include "platform/value.h"

namespace lodrix {

class SqliteDataSource;

namespace books {

class ReadVersion {
public:
    ReadVersion() = default;
    bool operator==(const ReadVersion&) const = default;

private:
    friend ReadVersion entryVersion(SqliteDataSource& db, const EntryKey& key);
    friend ReadVersion invoiceVersion(SqliteDataSource& db, qint64 rowId);
    friend ReadVersion billVersion(SqliteDataSource& db, qint64 rowId);
    QList<Row> rows_;
};

// An entry: its lines, its invoices with their payments and its bills.
ReadVersion entryVersion(SqliteDataSource& db, const EntryKey& key);
// One invoice with its payments (nothing for a row that is gone).
ReadVersion invoiceVersion(SqliteDataSource& db, qint64 rowId);
// One bill (nothing for a row that is gone).
ReadVersion billVersion(SqliteDataSource& db, qint64 rowId);

}  // namespace books
}  // namespace lodrix
