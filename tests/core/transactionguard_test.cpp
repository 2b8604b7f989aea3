/*
 * Checks how write transactions guard a SQLite company file. TransactionGuard, writeTransaction,
 * inWriteTransaction and inWriteTransactionOrRollBack begin a write, and work either commits or
 * rolls it back. A prompt shown while a write is open is reported to the prompt-in-transaction
 * handler. SQL errors are reported to the SQL error window only after the rollback. While another
 * connection or program holds the file, the write waits in a progress window up to a time limit
 * and then throws a kBusyGivenUpCode Error worded for the user.
 */
#include "childprocess.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "core/tsqlitedatasource.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/progress.h"
#include "promptrule.h"
#include "recordingprompter.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace lodrix;

TEST(TransactionGuard, AQuestionWhileTheFileIsHeldForWritingIsAnError)
{
    test::TestFolder folder;
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(folder.file(QStringLiteral("Conta001.db"))));
    db.Execute(QStringLiteral("CREATE TABLE x (a)"));
    test::RecordingPrompter answers;
    int faults = 0;
    // The handler counts each prompt shown inside a write transaction. A prompt shown outside one
    // must not reach it.
    setPromptInTransactionHandler([&] { ++faults; });
    db.BeginTrans();
    // A plain BeginTrans is not a write transaction, so this message does not count as a fault.
    MsgInfo(QStringLiteral("leyendo"));
    db.RollBackTrans();
    EXPECT_EQ(faults, 0);
    {
        TransactionGuard writing(db);
        MsgInfo(QStringLiteral("escribiendo"));
        EXPECT_EQ(faults, 1);
        // After commit the guard no longer holds a write, so the next message is not a fault.
        writing.commit();
        MsgInfo(QStringLiteral("confirmado"));
    }
    {
        // The guard goes out of scope without commit and rolls back. The message after it is shown
        // with no transaction open.
        TransactionGuard rolledBack(db);
    }
    MsgInfo(QStringLiteral("deshecho"));
    EXPECT_EQ(faults, 1);
    // The question asked inside writeTransaction's work counts as the second fault.
    writeTransaction(db, [] { MsgYesNo(QStringLiteral("¿Seguro?")); });
    EXPECT_EQ(faults, 2);
    test::failOnPromptInWriteTransaction();
}

// A write transaction holds the file from its first statement, so a second
// connection cannot start writing under it and fail half-way later.
TEST(TransactionGuard, AWriteTransactionHoldsTheFileFromItsStart)
{
    test::TestFolder folder;
    const QString file = folder.file(QStringLiteral("Conta001.db"));
    TSQLITEDATASOURCE db;
    TSQLITEDATASOURCE other;
    // With no busy timeout, other's BeginImmediate fails at once instead of waiting for db's write
    // to end.
    other.setBusyTimeout(0);
    ASSERT_TRUE(db.CONNECT(file));
    ASSERT_TRUE(other.CONNECT(file));
    db.Execute(QStringLiteral("CREATE TABLE x (a)"));
    inWriteTransaction(db, [&] { EXPECT_THROW(other.BeginImmediate(), Error); });
}

TEST(TransactionGuard, AFailedWriteIsRolledBackAndReportedOnceAfterwards)
{
    test::TestFolder folder;
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(folder.file(QStringLiteral("Conta001.db"))));
    db.Execute(QStringLiteral("CREATE TABLE x (a UNIQUE)"));
    QList<bool> reportedInTransaction;
    // The window records whether the connection was still in a transaction when the error was
    // reported.
    setSqlErrorWindow([&] { reportedInTransaction << db.inTransaction(); });

    EXPECT_TRUE(writeTransaction(db, [&] { db.Execute(QStringLiteral("INSERT INTO x VALUES(1)")); }));
    // The duplicate 1 breaks the UNIQUE constraint. writeTransaction returns false and rolls back
    // the 2 inserted before it.
    EXPECT_FALSE(writeTransaction(db, [&] {
        db.Execute(QStringLiteral("INSERT INTO x VALUES(2)"));
        db.Execute(QStringLiteral("INSERT INTO x VALUES(1)"));
    }));
    // An Error thrown by the work itself propagates out of inWriteTransaction after the rollback,
    // and it is not passed to the SQL error window.
    EXPECT_THROW(inWriteTransaction(db, [&] {
        db.Execute(QStringLiteral("INSERT INTO x VALUES(3)"));
        throw Error(QStringLiteral("PRUEBA"), QStringLiteral("fallo"));
    }),
                 Error);
    setSqlErrorWindow({});

    // Exactly one report, the constraint failure, and it came after the rollback.
    EXPECT_EQ(reportedInTransaction, QList<bool>{false});
    // Only the first transaction's 1 survives: 2 and 3 were both rolled back.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat(a) FROM x")).toText(), QStringLiteral("1"));
    EXPECT_FALSE(db.inTransaction());
}

// A cancel or a refusal ends the transaction with nothing written and no
// error to report.
TEST(TransactionGuard, AWriteRolledBackByItsWorkLeavesNothingAndReportsNothing)
{
    test::TestFolder folder;
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(folder.file(QStringLiteral("Conta001.db"))));
    db.Execute(QStringLiteral("CREATE TABLE x (a)"));
    int reports = 0;
    setSqlErrorWindow([&] { ++reports; });

    // Returning WriteEnd::RollBack makes the call return false and discard the insert without
    // reporting anything.
    EXPECT_FALSE(inWriteTransactionOrRollBack(db, [&] {
        db.Execute(QStringLiteral("INSERT INTO x VALUES(1)"));
        return WriteEnd::RollBack;
    }));
    EXPECT_TRUE(inWriteTransactionOrRollBack(db, [&] {
        db.Execute(QStringLiteral("INSERT INTO x VALUES(2)"));
        return WriteEnd::Commit;
    }));
    setSqlErrorWindow({});

    EXPECT_EQ(reports, 0);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat(a) FROM x")).toText(), QStringLiteral("2"));
    EXPECT_FALSE(db.inTransaction());
}

// Another program holds the company file for writing: a write transaction
// waits for it in the progress window, and gives up when the wait passes its
// limit or is cancelled, naming the program, with nothing written. Once the
// program lets go, the next one begins at once.
TEST(TransactionGuard, AFileHeldByAnotherProgramIsWaitedForAndGivenUpNamingIt)
{
    test::TestFolder folder;
    const QString file = folder.file(QStringLiteral("Conta001.db"));
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(file));
    db.Execute(QStringLiteral("CREATE TABLE Relleno(b TEXT)"));
    // The child process opens the same file and holds it for writing. It answers "ready", and
    // after go() it answers "holding" once it has the lock.
    test::ChildProcess holder(QStringLiteral(CORE_CHILD), {QStringLiteral("hold"), file});
    ASSERT_EQ(holder.readLine(), QStringLiteral("ready"));
    holder.go();
    ASSERT_EQ(holder.readLine(), QStringLiteral("holding"));
    const QString program = QStringLiteral("otro programa (core_child, proceso ")
                            + QString::number(holder.process().processId()) + QLatin1Char(')');
    // The limit is shortened to 1500 ms to keep the test quick. The expected words give it in
    // whole seconds, "2 segundos". The saved value is restored afterwards.
    const int limit = writeWaitLimitMs();
    setWriteWaitLimitMs(1500);
    const struct {
        const char* name;
        int cancelAtCheck;
        QString words;
    } cases[] = {
        {"given up", 0,
         QStringLiteral("No se ha guardado nada: el fichero de la empresa está ocupado por ") + program
             + QStringLiteral(", que no lo ha dejado libre en 2 segundos. Vuelva a intentarlo cuando termine.")},
        {"cancelled", 1,
         QStringLiteral("No se ha guardado nada: se ha dejado de esperar a que ") + program
             + QStringLiteral(" deje libre el fichero de la empresa.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgressRunner progress;
        // With 0 the wait runs out its limit. With 1 the progress runner cancels at its first
        // check.
        progress.cancelAtCheck = c.cancelAtCheck;
        try {
            // The guard's constructor must throw while the file is held, so reaching the next line
            // is a failure.
            TransactionGuard writing(db);
            ADD_FAILURE() << "began while the file was held";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kBusyGivenUpCode);
            EXPECT_EQ(e.description(), c.words);
            EXPECT_TRUE(isRefusalInUsersWords(e));
        }
        // Each case opens one progress window with this caption, and its text names the holding
        // program by process id.
        EXPECT_EQ(progress.captions, QStringList{QStringLiteral("Empresa ocupada")});
        EXPECT_TRUE(progress.texts.value(0).contains(program)) << progress.texts.value(0).toStdString();
        EXPECT_FALSE(db.inTransaction());
    }
    setWriteWaitLimitMs(limit);
    // The child releases the file and ends. The next write then begins at once, without opening
    // the progress window (runs stays 0).
    EXPECT_EQ(holder.finish(), QStringLiteral("done"));
    TestProgressRunner progress;
    inWriteTransaction(db, [&] { db.Execute(QStringLiteral("INSERT INTO Relleno(b) VALUES('propia')")); });
    EXPECT_EQ(progress.runs, 0);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat(b) FROM Relleno")).toText(), QStringLiteral("propia"));
}

// A write started while this connection's own read is still under way (a
// loop that writes as it reads), while another connection writes: that
// one's commit waits for the read, so this write does not wait for it. It
// is refused at once in words, and the other's commit goes through once the
// read ends.
TEST(TransactionGuard, AWriteUnderItsOwnReadDoesNotWaitForACommitThatWaitsForIt)
{
    test::TestFolder folder;
    const QString file = folder.file(QStringLiteral("Conta001.db"));
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(file));
    db.Execute(QStringLiteral("CREATE TABLE Relleno(b TEXT)"));
    db.Execute(QStringLiteral("INSERT INTO Relleno(b) VALUES('uno'),('dos')"));
    std::atomic<bool> writing{false};
    std::atomic<bool> committed{false};
    // The statement is held in an optional so that reset() can end the read at a chosen point.
    std::optional<Statement> reading;
    reading.emplace(db, QStringLiteral("SELECT b FROM Relleno"), ValueList{});
    // After one step the statement is mid-read, and this connection keeps its read open on the
    // file.
    ASSERT_TRUE(reading->step());
    std::thread other([&] {
        TSQLITEDATASOURCE them;
        ASSERT_TRUE(them.CONNECT(file));
        // The other thread inserts inside a write transaction. Its commit must wait for db's open
        // read to end.
        inWriteTransaction(them, [&] {
            them.Execute(QStringLiteral("INSERT INTO Relleno(b) VALUES('ajena')"));
            writing = true;
        });
        committed = true;
    });
    // Waits until the other connection has written and is about to commit.
    while (!writing)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    try {
        // db's own write is refused at once. Waiting for a commit that is itself waiting for db's
        // read would never end.
        inWriteTransaction(db, [&] { db.Execute(QStringLiteral("INSERT INTO Relleno(b) VALUES('propia')")); });
        ADD_FAILURE() << "wrote under another connection's write";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kBusyGivenUpCode);
        EXPECT_TRUE(isRefusalInUsersWords(e));
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("No se ha guardado nada: otro programa está guardando")))
            << e.description().toStdString();
    }
    // The other commit is still blocked by the open read.
    EXPECT_FALSE(committed);
    // Ending the read lets the other thread's commit go through, so join returns with committed
    // set.
    reading.reset();
    other.join();
    EXPECT_TRUE(committed);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat(b) FROM Relleno")).toText(),
              QStringLiteral("uno,dos,ajena"));
}
