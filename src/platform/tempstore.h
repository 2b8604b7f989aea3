#pragma once

#include <QtGlobal>

namespace lodrix {

class SqliteDataSource;

// Keeps the connection's temporary storage (savepoint journals included) in
// memory for a scope. A run that opens a savepoint per row otherwise creates,
// writes and removes a temporary file for each one. Set outside a transaction.
class TempStoreInMemory {
public:
    explicit TempStoreInMemory(SqliteDataSource& source);
    ~TempStoreInMemory();
    TempStoreInMemory(const TempStoreInMemory&) = delete;
    TempStoreInMemory& operator=(const TempStoreInMemory&) = delete;

private:
    SqliteDataSource& source_;
    qint64 previous_;
};

}  // namespace lodrix
