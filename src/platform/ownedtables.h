#pragma once
// Tables that one owner in the code alone writes. A text search cannot see
// every writer (a statement built from a variable), so the writer is found
// as statements run: with a guard set, every connection made afterwards has
// each statement classified while it is prepared (SQLite's authorizer names
// the tables it inserts into, updates or deletes from, its triggers'
// included), and each time one that writes an owned table runs while no
// owner scope is open on its connection, the table and the statement are
// reported. Prepared statements are cached and run again, so the check is
// made when a statement runs, not when it is prepared. The test programs
// and debug builds set it; without it nothing is checked.

#include <QStringList>

#include <functional>

namespace lodrix {

class SqliteDataSource;

// Must not throw: it may be called from inside SQLite.
using StrayWriteReport = std::function<void(const QString& table, const QString& statement)>;

struct OwnedTables {
    QStringList tables;  // none: no guard
    StrayWriteReport report;
};

// Returns the guard it replaces; connections made before keep checking
// against the guard in place (or none, when none was set at their connection).
OwnedTables guardOwnedTables(OwnedTables guard);

// Reports a fault of an owner's own writes (an edit dropped without its
// commit) as a stray write is reported; nothing without a guard.
void reportOwnedTablesFault(const QString& table, const QString& what);

// Opened by an owner of the tables around its own statements on a connection.
class OwnerScope {
public:
    explicit OwnerScope(const SqliteDataSource& db);
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    const SqliteDataSource& db_;
    bool counted_;  // without a guard the scope costs nothing
};

}  // namespace lodrix
