#pragma once
// Every test fails on a write to a book table that does not come from
// `Books` (or the company file's build): the writer is found as statements
// run, whatever built their text. A test that must put rows straight into
// the books (damage for the verification, a row as another release left
// it) writes them inside a FixtureRows scope, kept as short as the writes.

#include "books/booktables.h"
#include "platform/ownedtables.h"
#include "platform/sqlitedatasource.h"

#include <gtest/gtest.h>

namespace lodrix::test {

inline void failOnBookWriteOutsideBooks()
{
    guardOwnedTables({books::bookTables(), [](const QString& table, const QString& statement) {
                          ADD_FAILURE() << "A write to " << table.toStdString() << " outside Books: "
                                        << statement.toStdString();
                      }});
}

class FixtureRows {
public:
    explicit FixtureRows(SqliteDataSource& db) : owner_(db) {}

private:
    OwnerScope owner_;
};

// One statement of a test's own rows in the books.
inline void writeFixtureRows(SqliteDataSource& db, const QString& sql, const ValueList& params = {})
{
    const FixtureRows fixtureRows(db);
    db.Execute(sql, params);
}

}  // namespace lodrix::test
