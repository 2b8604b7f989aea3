#include "core/transactionguard.h"

#include "core/sqlerrorhook.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

TransactionGuard::TransactionGuard(SqliteDataSource& db) : db_(db)
{
    db_.BeginImmediate();
    writing_.emplace();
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

ReadTransaction::ReadTransaction(SqliteDataSource& db) : db_(db)
{
    db_.BeginTrans();
}

ReadTransaction::~ReadTransaction()
{
    try {
        if (db_.inTransaction())
            db_.RollBackTrans();
    } catch (const Error&) {
        // Nothing was written: a dropped read transaction loses nothing.
    }
}

void inWriteTransaction(SqliteDataSource& db, const std::function<void()>& work)
{
    inWriteTransactionOrRollBack(db, [&] {
        work();
        return WriteEnd::Commit;
    });
}

bool inWriteTransactionOrRollBack(SqliteDataSource& db, const std::function<WriteEnd()>& work)
{
    TransactionGuard transaction(db);
    if (work() == WriteEnd::RollBack)
        return false;
    transaction.commit();
    return true;
}

bool inRecordSavepoint(SqliteDataSource& db, const std::function<void()>& write,
                       const std::function<void(const Error&)>& failed)
{
    db.Execute(QStringLiteral("SAVEPOINT RecordWrite"));
    try {
        write();
        db.Execute(QStringLiteral("RELEASE RecordWrite"));
        return true;
    } catch (const Error& e) {
        failed(e);
        if (!db.inTransaction())
            throw Error(e.subsystem(), QStringLiteral("La base de datos ha cerrado la transacción."), {}, e.code());
    }
    db.Execute(QStringLiteral("ROLLBACK TO RecordWrite"));
    db.Execute(QStringLiteral("RELEASE RecordWrite"));
    return false;
}

bool writeTransaction(SqliteDataSource& db, const std::function<void()>& work)
{
    try {
        inWriteTransaction(db, work);
        return true;
    } catch (const Error& e) {
        reportSqlError(e);
        return false;
    }
}

}  // namespace lodrix
