#include "core/transactionguard.h"

#include "core/sqlerrorhook.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/fileholder.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <sqlite3.h>

#include <optional>

namespace lodrix {

namespace {

int& writeWaitLimit()
{
    static int limit = 30000;
    return limit;
}

QString holderText(const QString& holder)
{
    return holder.isEmpty() ? QStringLiteral("otro programa") : QStringLiteral("otro programa (") + holder + u')';
}

// A read of this connection still under way (a loop that writes as it
// reads) keeps the file from other programs' commits. Waiting for a program
// that holds the file for writing would then make both wait: SQLite says
// busy at once, so that this one lets its read go.
bool readingItself(SqliteDataSource& db)
{
    for (sqlite3_stmt* s = sqlite3_next_stmt(db.handle(), nullptr); s; s = sqlite3_next_stmt(db.handle(), s))
        if (sqlite3_stmt_busy(s))
            return true;
    return false;
}

// Tried again and again in short waits, so that a program that commits in a
// steady stream is met in one of its gaps; the window says who holds the
// file and lets the user stop waiting. `statement` names the step for the
// log: the start of the write, or its commit, which waits for the other
// programs' reads to end.
void waitingForOthers(SqliteDataSource& db, const QString& statement, const std::function<void()>& step)
{
    QElapsedTimer waited;
    waited.start();
    try {
        step();
        return;
    } catch (const Error& e) {
        if (!isBusyError(e))
            throw;
        if (!db.inTransaction() && readingItself(db))
            throw Error(QStringLiteral("SQLITE"),
                        QStringLiteral("No se ha guardado nada: otro programa está guardando en el fichero de la "
                                       "empresa. Vuelva a intentarlo cuando termine."),
                        {Value(statement)}, kBusyGivenUpCode);
    }
    QString holder = otherProgramHolding(db.connectionText());
    const auto waitingText = [&] {
        return QStringLiteral("El fichero de la empresa está ocupado por ") + holderText(holder)
               + QStringLiteral(".\r\nEsperando a que lo deje libre para guardar...");
    };
    bool begun = false;
    bool cancelled = false;
    std::optional<Error> failed;
    // Each attempt waits a little, so that the window answers its button.
    const int ownWait = db.busyTimeout();
    db.setBusyTimeout(100);
    const auto restored = qScopeGuard([&] { db.setBusyTimeout(ownWait); });
    progressRunner().run(QStringLiteral("Empresa ocupada"), waitingText(), [&](Progress& progress) {
        progress.setMaximum(writeWaitLimit());
        while (waited.elapsed() < writeWaitLimit()) {
            try {
                step();
                begun = true;
                return;
            } catch (const Error& e) {
                if (!isBusyError(e)) {
                    failed = e;
                    return;
                }
            }
            if (const QString now = otherProgramHolding(db.connectionText()); !now.isEmpty() && now != holder) {
                holder = now;
                progress.setText(waitingText());
            }
            if (!progress.step(waited.elapsed())) {
                cancelled = true;
                return;
            }
        }
    });
    if (begun)
        return;
    if (failed)
        throw *failed;
    const QString words =
        cancelled ? QStringLiteral("No se ha guardado nada: se ha dejado de esperar a que ") + holderText(holder)
                        + QStringLiteral(" deje libre el fichero de la empresa.")
                  : QStringLiteral("No se ha guardado nada: el fichero de la empresa está ocupado por ")
                        + holderText(holder) + QStringLiteral(", que no lo ha dejado libre en ")
                        + QString::number((writeWaitLimit() + 999) / 1000)
                        + QStringLiteral(" segundos. Vuelva a intentarlo cuando termine.");
    throw Error(QStringLiteral("SQLITE"), words, {Value(statement)}, kBusyGivenUpCode);
}

}  // namespace

int writeWaitLimitMs()
{
    return writeWaitLimit();
}

void setWriteWaitLimitMs(int ms)
{
    writeWaitLimit() = ms;
}

TransactionGuard::TransactionGuard(SqliteDataSource& db) : db_(db)
{
    waitingForOthers(db_, QStringLiteral("BEGIN IMMEDIATE"), [this] { db_.BeginImmediate(); });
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
    // A commit the file refuses for now leaves the transaction open, to be
    // committed again; given up, the destructor rolls it back.
    waitingForOthers(db_, QStringLiteral("COMMIT"), [this] { db_.CommitTrans(); });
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

Outcome saveTransaction(SqliteDataSource& db, const std::function<void()>& work, const QString& failed)
{
    try {
        inWriteTransaction(db, work);
        return Outcome::done();
    } catch (const Error& e) {
        if (isRefusalInUsersWords(e))
            return Outcome::refused(e.description());
        reportSqlError(e);
        return Outcome::refused(failed);
    }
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
