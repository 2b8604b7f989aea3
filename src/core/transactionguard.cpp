#include "core/transactionguard.h"

#include "platform/error.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

TransactionGuard::TransactionGuard(SqliteDataSource& db, Mode mode) : db_(db)
{
    if (mode == Mode::Immediate) {
        db_.BeginImmediate();
        writing_.emplace();
    } else
        db_.BeginTrans();
}

TransactionGuard::~TransactionGuard()
{
    if (committed_)
        return;
    try {
        if (db_.inTransaction())
            db_.RollBackTrans();
    } catch (const Error&) {
        // The connection has dropped the transaction already.
    }
}

void TransactionGuard::commit()
{
    db_.CommitTrans();
    committed_ = true;
    writing_.reset();
}

}  // namespace lodrix
