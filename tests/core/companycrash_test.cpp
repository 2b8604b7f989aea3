// Company files under a process killed at any moment, and under another
// process writing while a rebuild is asked for. Each kill lands at a
// different point of the operation; the count is bounded to keep the run
// short.
#include "childprocess.h"
#include "core/companycodes.h"
#include "core/companyui.h"
#include "core/crearficheros.h"
#include "core/empresas.h"
#include "core/exclusivelock.h"
#include "core/tsqlitedatasource.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace lodrix;
using namespace lodrix::test;

namespace {

constexpr int kKills = 10;
constexpr int kFillerRows = 12000;

// The delay before the n-th of `count` kills, spread evenly from `from` to
// `to` milliseconds.
int spreadDelay(int n, int count, qint64 from, qint64 to)
{
    return int(from + (to - from) * n / (count + 1));
}

// How long the child takes from "go" to "done".
qint64 timeToDone(const QStringList& args)
{
    ChildProcess child(QStringLiteral(CORE_CHILD), args);
    EXPECT_EQ(child.readLine(), QStringLiteral("ready"));
    QElapsedTimer timer;
    timer.start();
    child.go();
    EXPECT_EQ(child.readLine(), QStringLiteral("done"));
    return qMax<qint64>(timer.elapsed(), 20);
}

// Kills the child, started with the arguments, once it has worked for the
// given time.
void killAfter(const QStringList& args, int milliseconds)
{
    ChildProcess child(QStringLiteral(CORE_CHILD), args);
    ASSERT_EQ(child.readLine(), QStringLiteral("ready"));
    child.go();
    QThread::msleep(milliseconds);
    child.killNow();
}

// A plain file with a few megabytes of rows, enough for enciphering it to
// take a while.
void makePlainFile(const QString& file)
{
    SqliteDataSource db;
    ASSERT_TRUE(db.Connect(file, false));
    db.Execute(QStringLiteral("CREATE TABLE Relleno(n INTEGER PRIMARY KEY, b BLOB)"));
    db.Execute(QStringLiteral("INSERT INTO Relleno(b) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c "
                              "WHERE n < ?) SELECT zeroblob(400) FROM c"),
               {Value(kFillerRows)});
}

}  // namespace

TEST(CompanyCrash, AKillWhileEncipheringNeverLosesTheFile)
{
    WorkingFolder folder;
    const QString original = companyFile(QStringLiteral("901"));
    const QString file = companyFile(QStringLiteral("902"));
    makePlainFile(original);
    ASSERT_TRUE(QFile::copy(original, file));
    const qint64 total = timeToDone({QStringLiteral("encipher"), file});
    for (int n = 1; n <= kKills; ++n) {
        QFile::remove(file);
        QFile::remove(file + QStringLiteral("-journal"));
        ASSERT_TRUE(QFile::copy(original, file));
        // Pages are written over the file in the second half of the work,
        // after the journal has taken the plain ones.
        const int delay = spreadDelay(n, kKills, total / 3, total);
        killAfter({QStringLiteral("encipher"), file}, delay);
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(file)) << "kill " << n << " after " << delay << " ms: "
                                      << db.lastConnectError().toStdString();
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM Relleno")).toInt(), kFillerRows) << n;
        EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok")) << n;
    }
}

TEST(CompanyCrash, AKilledCreationLeavesNoHalfMadeCompany)
{
    WorkingFolder folder;
    RecordingPrompter prompts;
    // Enciphered and plain codes: the enciphering happens inside the build.
    for (const QString& code : {QStringLiteral("101"), QStringLiteral("C01")}) {
        const qint64 total = timeToDone({QStringLiteral("create"), code});
        QFile::remove(companyFile(code));
        for (int n = 1; n <= kKills / 2; ++n) {
            killAfter({QStringLiteral("create"), code}, spreadDelay(n, kKills / 2, 0, total));
            if (companyFileExists(code)) {
                const CompanyFileInfo info = GETEMPRE(companyFile(code));
                EXPECT_EQ(info.entry, code + QStringLiteral(" - Nueva")) << "kill " << n;
                EXPECT_FALSE(info.damaged);
                EXPECT_EQ(TSQLITEDATASOURCE::isEnciphered(companyFile(code)), isEncipheredCode(code));
                QFile::remove(companyFile(code));
            }
            // Whatever the kill left behind does not block the code.
            EXPECT_FALSE(companyList().join(u'|').contains(code)) << "kill " << n;
            ASSERT_TRUE(createCompanyFile(code, QStringLiteral("Otra"), 2025, QStringLiteral("S")).isDone()) << "kill " << n;
            QFile::remove(companyFile(code));
        }
    }
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
}

TEST(CompanyCrash, ARebuildIsRefusedWhileAnotherProgramWritesAndLosesNothing)
{
    WorkingFolder folder;
    ASSERT_TRUE(createTestCompany(QStringLiteral("W01"), QStringLiteral("Compartida"), 2025));
    const QString file = companyFile(QStringLiteral("W01"));
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(file));
        db.Execute(QStringLiteral("CREATE TABLE Relleno(b TEXT)"));
    }
    ChildProcess writer(QStringLiteral(CORE_CHILD), {QStringLiteral("write"), file});
    ASSERT_EQ(writer.readLine(), QStringLiteral("ready"));
    writer.go();
    QThread::msleep(50);
    TextBuildProgress progress;
    EXPECT_FALSE(CREARFICHEROS(CompanyBuild{QStringLiteral("W01"), kSchemaVersion, false, {}, {}}, progress));
    EXPECT_TRUE(progress.text.contains(companyInUseText(QStringLiteral("W01")))) << progress.text.toStdString();
    QThread::msleep(50);
    bool counted = false;
    const int committed = writer.finish().toInt(&counted);
    ASSERT_TRUE(counted);
    EXPECT_GT(committed, 0);
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(file));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM Relleno")).toInt(), committed);
}

TEST(CompanyCrash, AKilledRecoveryKeepsTheDamagedFileByteForByte)
{
    WorkingFolder folder;
    RecordingPrompter prompts;
    const QString code = QStringLiteral("K01");
    ASSERT_TRUE(createTestCompany(code, QStringLiteral("Recuperada"), 2025));
    const QString file = companyFile(code);
    qint64 pageSize = 0;
    qint64 pages = 0;
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(file));
        // The log is copied by the recovery like the books: enough of it
        // for the recovery to take a while.
        db.Execute(QStringLiteral("INSERT INTO Log(Fecha,Info) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 "
                                  "FROM c WHERE n < ?) SELECT '2025-01-01 10:00:00.000', printf('Línea %d del registro', n) "
                                  "FROM c"),
                   {Value(4 * kFillerRows)});
        pageSize = db.QueryValue(QStringLiteral("PRAGMA page_size")).toInt();
        pages = db.QueryValue(QStringLiteral("PRAGMA page_count")).toInt();
    }
    QByteArray damaged = readBytes(file);
    // Eight bytes of a page's header in the middle of the log's pages.
    damaged.replace((pages * 3 / 4 - 1) * pageSize, 8, QByteArray(8, '\xA5'));
    ASSERT_TRUE(writeBytes(file, damaged));
    const QStringList kept{QStringLiteral("Conta") + code + QStringLiteral("-dañada-*.db")};
    const qint64 total = timeToDone({QStringLiteral("recover"), code});
    for (int n = 1; n <= kKills; ++n) {
        for (const QString& name : QDir(folder.path()).entryList(kept, QDir::Files))
            QFile::remove(folder.file(name));
        ASSERT_TRUE(writeBytes(file, damaged));
        killAfter({QStringLiteral("recover"), code}, spreadDelay(n, kKills, 0, total));
        const QStringList copies = QDir(folder.path()).entryList(kept, QDir::Files);
        if (readBytes(file) == damaged) {
            EXPECT_TRUE(copies.isEmpty() || readBytes(folder.file(copies[0])) == damaged) << "kill " << n;
            continue;
        }
        // Replaced: the damaged file is beside it as it was.
        ASSERT_EQ(copies.size(), 1) << "kill " << n;
        EXPECT_TRUE(readBytes(folder.file(copies[0])) == damaged) << "kill " << n;
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(file)) << "kill " << n;
        EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA quick_check")).toText(), QStringLiteral("ok")) << n;
    }
    // Whatever a kill left behind does not keep the next recovery from its end.
    for (const QString& name : QDir(folder.path()).entryList(kept, QDir::Files))
        QFile::remove(folder.file(name));
    ASSERT_TRUE(writeBytes(file, damaged));
    TextBuildProgress progress;
    ASSERT_TRUE(CREARFICHEROS(CompanyBuild{code, kSchemaVersion, true, {}}, progress)) << progress.text.toStdString();
    const QStringList copies = QDir(folder.path()).entryList(kept, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(readBytes(folder.file(copies[0])) == damaged);
}
