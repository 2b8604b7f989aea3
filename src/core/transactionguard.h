#pragma once
// Every write to the company file goes through one immediate transaction:
// it holds the file for writing from its first statement (a deferred one
// would fail half-way when another workstation writes first), it rolls back
// unless committed, and no question may be asked while it is open.

#include "platform/outcome.h"
#include "platform/prompter.h"

#include <functional>
#include <optional>

namespace lodrix {

class Error;
class SqliteDataSource;

class TransactionGuard {
public:
    // While another program keeps the file busy, waits for it: silently for
    // a moment (the connection's own wait), then in the progress window,
    // until it lets go, the wait is cancelled or writeWaitLimit() passes;
    // giving up throws kBusyGivenUpCode with words that name the program.
    explicit TransactionGuard(SqliteDataSource& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();

private:
    SqliteDataSource& db_;
    bool committed_ = false;
    std::optional<OpenWriteTransaction> writing_;
};

// How long a write transaction waits in all for another program that keeps
// the company file busy (30 seconds); tests shorten it.
int writeWaitLimitMs();
void setWriteWaitLimitMs(int ms);

// A read snapshot: every read between its start and its end sees the file
// as one state, whatever another workstation commits meanwhile. It writes
// nothing, so it does not hold the file for writing.
class ReadTransaction {
public:
    explicit ReadTransaction(SqliteDataSource& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    SqliteDataSource& db_;
};

// Runs work in one write transaction and commits it; an error rolls it back
// and goes on to the caller.
void inWriteTransaction(SqliteDataSource& db, const std::function<void()>& work);

// How work ends its write transaction when a refusal or a cancel is no error.
enum class WriteEnd { Commit, RollBack };

// The same, ended as work answers: a rollback it asks for is quiet, and the
// answer is whether it committed.
bool inWriteTransactionOrRollBack(SqliteDataSource& db, const std::function<WriteEnd()>& work);

// The same, for the callers that end there: the SQL error is reported once,
// after the rollback (so its window never holds the file), and the answer
// is false.
bool writeTransaction(SqliteDataSource& db, const std::function<void()>& work);

// The same, for a save a window shows: done; refused with the error's own
// words when they are the user's (isRefusalInUsersWords), nothing reported;
// else the SQL error is reported once and the save refused with `failed`.
Outcome saveTransaction(SqliteDataSource& db, const std::function<void()>& work, const QString& failed);

// One record of a long run (an import, a copy) inside the run's open write
// transaction: written in a savepoint, whole, or, when `write` throws an
// Error, rolled back to nothing while the run goes on. `failed` is told the
// error first. The answer is whether the record was written.
// An error after which SQLite ended the transaction itself (a full disk, an
// I/O error) cannot go on: a later write would commit on its own. That, and
// a savepoint that cannot be rolled back, throw, and the run stops.
bool inRecordSavepoint(SqliteDataSource& db, const std::function<void()>& write,
                       const std::function<void(const Error&)>& failed);

}  // namespace lodrix
