#pragma once
// A transaction that rolls back unless committed, so no early return or
// error leaves half of a change in the company file. An immediate one holds
// the file for writing: no question may be asked while it is open.

#include "platform/prompter.h"

#include <optional>

namespace lodrix {

class SqliteDataSource;

class TransactionGuard {
public:
    enum class Mode { Deferred, Immediate };
    explicit TransactionGuard(SqliteDataSource& db, Mode mode = Mode::Deferred);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();

private:
    SqliteDataSource& db_;
    bool committed_ = false;
    std::optional<OpenWriteTransaction> writing_;
};

}  // namespace lodrix
