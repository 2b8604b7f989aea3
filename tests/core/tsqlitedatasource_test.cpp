/*
 * Checks TSQLITEDATASOURCE, the company file's SQLite connection. It covers creating a plain file
 * and enciphering it in place with ENCRYPT and reopening it with the key. It covers the header
 * test for enciphered files and a second connection to a file that is already open. It also covers
 * OPENQUERY datasets and the page cache size taken from the "Config/CacheBaseDatos" setting.
 */
#include "core/tsqlitedatasource.h"
#include "platform/error.h"
#include "platform/sqldataset.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

using namespace lodrix;

namespace {

// Returns the first n bytes of the file. The default 15 is the length of the plain SQLite header
// text compared against.
QByteArray head(const QString& file, int n = 15)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.read(n);
}


}  // namespace

TEST(TSqliteDataSource, AMissingFileIsCreatedPlain)
{
    test::TestFolder folder;
    const QString file = folder.file(QStringLiteral("Conta001.db"));
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(file));
    EXPECT_FALSE(db.LENCRYPTED);
    EXPECT_EQ(db.CDATABASE(), file);
    db.Execute(QStringLiteral("CREATE TABLE x (a)"));
    db.Disconnect();
    // A newly created, unenciphered file starts with the standard SQLite header.
    EXPECT_EQ(head(file), QByteArray("SQLite format 3"));
}

TEST(TSqliteDataSource, EncipheringOnceThenReopeningWithTheKey)
{
    test::TestFolder folder;
    const QString file = folder.file(QStringLiteral("Conta001.db"));
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(file));
        db.Execute(QStringLiteral("CREATE TABLE x (a)"));
        db.Execute(QStringLiteral("INSERT INTO x VALUES ('secreto')"));
        ASSERT_FALSE(db.LENCRYPTED);
        // ENCRYPT enciphers the open file in place, and the same connection goes on reading its
        // rows.
        ASSERT_TRUE(db.ENCRYPT());
        EXPECT_TRUE(db.LENCRYPTED);
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT a FROM x")).toText(), QStringLiteral("secreto"));
    }
    // After enciphering, neither the header nor the stored text can be read in the raw bytes.
    EXPECT_NE(head(file), QByteArray("SQLite format 3"));
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("secreto"));
    raw.close();

    TSQLITEDATASOURCE again;
    ASSERT_TRUE(again.CONNECT(file));
    // CONNECT tells from the file that it is enciphered and opens it with the key.
    EXPECT_TRUE(again.LENCRYPTED);
    EXPECT_EQ(again.QueryValue(QStringLiteral("SELECT a FROM x")).toText(), QStringLiteral("secreto"));
    const QByteArray before = head(file, 4096);
    EXPECT_TRUE(again.ENCRYPT());  // already enciphered: nothing happens
    EXPECT_EQ(head(file, 4096), before);

    // Without the key the file does not open.
    SqliteDataSource plain;
    // The plain SqliteDataSource opened with false, unlike CONNECT, cannot open the enciphered
    // file.
    EXPECT_FALSE(plain.Connect(file, false));
}

TEST(TSqliteDataSource, HeaderTestCountsShortFilesAsEnciphered)
{
    test::TestFolder folder;
    const QString empty = folder.file(QStringLiteral("empty.db"));
    const QString shortFile = folder.file(QStringLiteral("short.db"));
    ASSERT_TRUE(test::writeBytes(empty, {}));
    ASSERT_TRUE(test::writeBytes(shortFile, "SQLite"));
    // Files too short to hold the header, an empty one or one holding only "SQLite", count as
    // enciphered. A missing file does not.
    EXPECT_TRUE(TSQLITEDATASOURCE::isEnciphered(empty));
    EXPECT_TRUE(TSQLITEDATASOURCE::isEnciphered(shortFile));
    EXPECT_FALSE(TSQLITEDATASOURCE::isEnciphered(folder.file(QStringLiteral("missing.db"))));
}

TEST(TSqliteDataSource, ASecondConnectionToAnOpenFileKeepsTheFirstOnesLocks)
{
    test::TestFolder folder;
    const QString file = folder.file(QStringLiteral("Conta002.db"));
    TSQLITEDATASOURCE first;
    ASSERT_TRUE(first.CONNECT(file));
    first.Execute(QStringLiteral("CREATE TABLE x (a)"));
    ASSERT_TRUE(first.ENCRYPT());
    TSQLITEDATASOURCE second;
    ASSERT_TRUE(second.CONNECT(file));
    EXPECT_TRUE(second.LENCRYPTED);  // taken from the open connection, not the header
    first.BeginTrans();
    first.Execute(QStringLiteral("INSERT INTO x VALUES (1)"));
    // The second connection does not wait. It reads the committed state, 0 rows, while the first
    // connection's insert is uncommitted.
    second.setBusyTimeout(0);
    EXPECT_EQ(second.QueryValue(QStringLiteral("SELECT count(*) FROM x")).toInt(), 0);
    first.CommitTrans();
    EXPECT_EQ(second.QueryValue(QStringLiteral("SELECT count(*) FROM x")).toInt(), 1);
}

TEST(TSqliteDataSource, OpenQueryGivesADatasetWithRowIds)
{
    test::TestFolder folder;
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(folder.file(QStringLiteral("q.db"))));
    db.Execute(QStringLiteral("CREATE TABLE x (a)"));
    db.Execute(QStringLiteral("INSERT INTO x VALUES (5)"));
    auto ds = db.OPENQUERY(QStringLiteral("SELECT * FROM x"));
    ASSERT_TRUE(ds);
    // The dataset adds a "_RowId_" field holding the row's rowid, which is 1 for the first insert.
    EXPECT_EQ(ds->FieldGet(QStringLiteral("_RowId_")).toInt(), 1);
    // OPENTABLE on a missing table throws an Error rather than returning an empty dataset.
    EXPECT_THROW(db.OPENTABLE(QStringLiteral("SELECT * FROM nada")), Error);
}

TEST(TSqliteDataSource, ThePageCacheOfEachConnectionComesFromTheSetting)
{
    test::TestFolder folder;
    const QString file = folder.file(QStringLiteral("Conta001.db"));
    // Opens a fresh connection each time, so each case reads the setting as it is at connect time.
    auto cacheKiB = [&file] {
        TSQLITEDATASOURCE db;
        EXPECT_TRUE(db.CONNECT(file));
        return db.QueryValue(QStringLiteral("PRAGMA cache_size")).toInt();
    };
    const struct {
        QVariant setting;
        qint64 kib;
    } cases[] = {
        {QVariant(), -qint64(SqliteDataSource::kDefaultPageCacheMB) * 1024},
        {QVariant(64), -64 * 1024},
        {QVariant(QStringLiteral("mucho")), -qint64(SqliteDataSource::kDefaultPageCacheMB) * 1024},
        {QVariant(0), -qint64(SqliteDataSource::kDefaultPageCacheMB) * 1024},
    };
    for (const auto& c : cases) {
        QSettings().setValue(QStringLiteral("Config/CacheBaseDatos"), c.setting);
        EXPECT_EQ(cacheKiB(), c.kib) << c.setting.toString().toStdString();
    }
    // Removes the setting so later tests get the default cache.
    QSettings().remove(QStringLiteral("Config/CacheBaseDatos"));
}
