#include "platform/sqlitedatasource.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <thread>

using namespace lodrix;

namespace {

// The size of the pieces SQLite keeps a savepoint's undo data in.
constexpr int kUndoPiece = 1024;

class SqliteMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opening the first connection starts SQLite with its allocator.
        ASSERT_TRUE(db.Connect(folder.file(QStringLiteral("m.db")), false));
        db.Execute(QStringLiteral("CREATE TABLE t (Codigo INTEGER PRIMARY KEY, Nombre VARCHAR(200))"));
        db.Execute(QStringLiteral("CREATE INDEX tNombre ON t (Nombre)"));
    }
    QString names(int round) const
    {
        return QStringLiteral("SELECT group_concat(Nombre, '') FROM t WHERE Codigo % 97 = ") + QString::number(round);
    }
    test::TestFolder folder;
    SqliteDataSource db;
};

}  // namespace

TEST_F(SqliteMemoryTest, BlocksKeepTheirSizeAndContents)
{
    for (const int size : {8, kUndoPiece, 5000}) {
        auto* block = static_cast<char*>(sqlite3_malloc(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(sqlite3_msize(block), size);
        std::memset(block, 'x', std::size_t(size));
        block = static_cast<char*>(sqlite3_realloc(block, size * 3));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(sqlite3_msize(block), size * 3);
        EXPECT_EQ(block[0], 'x');
        EXPECT_EQ(block[size - 1], 'x');
        sqlite3_free(block);
    }
    // An undo piece given back is the next one handed out.
    void* piece = sqlite3_malloc(kUndoPiece);
    sqlite3_free(piece);
    void* again = sqlite3_malloc(kUndoPiece);
    EXPECT_EQ(again, piece);
    sqlite3_free(again);
}

// Savepoints rolled back over and over, each time in pieces another one
// gave back, restore every row as it was; pieces freed by a thread that
// then ends go with it.
TEST_F(SqliteMemoryTest, SavepointsRolledBackInReusedPiecesRestoreEveryRow)
{
    db.BeginTrans();
    for (int i = 0; i < 3000; ++i)
        db.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {Value(i), Value(QString(150, QChar(u'a' + i % 26)))});
    for (int round = 0; round < 20; ++round) {
        const QString before = db.QueryValue(names(round)).toText();
        db.Execute(QStringLiteral("SAVEPOINT Outer"));
        db.Execute(QStringLiteral("UPDATE t SET Nombre = upper(Nombre) WHERE Codigo % 97 = ?"), {Value(round)});
        db.Execute(QStringLiteral("SAVEPOINT Inner"));
        db.Execute(QStringLiteral("DELETE FROM t WHERE Codigo % 3 = 0"));
        db.Execute(QStringLiteral("ROLLBACK TO Inner"));
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM t")).toInt(), 3000);
        db.Execute(QStringLiteral("ROLLBACK TO Outer"));
        db.Execute(QStringLiteral("RELEASE Outer"));
        EXPECT_EQ(db.QueryValue(names(round)).toText(), before) << "round " << round;
    }
    db.CommitTrans();

    void* pieces[64];
    for (void*& piece : pieces)
        piece = sqlite3_malloc(kUndoPiece);
    std::thread([&] {
        for (void* piece : pieces)
            sqlite3_free(piece);
    }).join();
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM t")).toInt(), 3000);
}
