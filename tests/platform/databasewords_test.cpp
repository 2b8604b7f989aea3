/*
 * Pins databaseErrorWords and databaseErrorText, which turn SQLite failures into messages for the
 * user. One test feeds hand-built errors with each result code. The fixture tests open a real
 * SQLite file in a temporary folder and provoke each failure for real: refused writes, a full
 * database, a file moved while open and a damaged page. failureOf catches the thrown Error in each
 * case.
 */
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"
#include "testfolder.h"

#include <sqlite3.h>

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace lodrix;

namespace {

// The expected messages, word for word; several codes share one.
const QString kDamaged = QStringLiteral(
    "El fichero de la empresa está dañado. Puede reconstruirla en modo de recuperación desde \"Verificar\".");
const QString kFull =
    QStringLiteral("El disco donde está el fichero de la empresa está lleno. Libere espacio y vuelva a intentarlo.");
const QString kMoved = QStringLiteral("El fichero de la empresa se ha movido, renombrado o sustituido por otro "
                                      "mientras estaba abierta. Cierre la empresa y ábrala de nuevo.");
const QString kReadOnly =
    QStringLiteral("El fichero de la empresa no admite cambios: el fichero o su carpeta son de solo lectura.");
const QString kDisk =
    QStringLiteral("No se ha podido leer o escribir el fichero de la empresa: el disco o la red han fallado.");

Error sqliteError(int code)
{
    // Builds an error as SQLite would report it: source "SQLITE", SQLite's own text for the code,
    // a statement held in a Value, and the code itself.
    return Error(QStringLiteral("SQLITE"), QString::fromUtf8(sqlite3_errstr(code)),
                 {Value(QStringLiteral("INSERT INTO Diario (Asiento) VALUES (?)"))}, code);
}

// Runs a write that fails; the error it raised.
Error failureOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const Error& e) {
        return e;
    }
    // ADD_FAILURE records the failure but lets the test run on, so an Error still has to be
    // returned.
    ADD_FAILURE() << "the write did not fail";
    return Error(QStringLiteral("SQLITE"), QString());
}

class DatabaseWordsTest : public ::testing::Test {
protected:
    // Each test starts from a fresh file holding table t with one row.
    void SetUp() override
    {
        ASSERT_TRUE(db.Connect(file, false));
        db.Execute(QStringLiteral("CREATE TABLE t (Codigo TEXT, Nombre TEXT)"));
        db.Execute(QStringLiteral("INSERT INTO t VALUES ('A', 'uno')"));
    }
    // At SQLite's default page size of 4096 bytes, a 20000-byte blob spans several pages, so each
    // insert has to grow the file. The full-disk test relies on that.
    void insert() { db.Execute(QStringLiteral("INSERT INTO t VALUES ('B', zeroblob(20000))")); }

    // Members are built in declaration order, so the folder exists before file names a path in it
    // and before SetUp connects db.
    test::TestFolder folder;
    const QString file = folder.file(QStringLiteral("t.db"));
    SqliteDataSource db;
};

}  // namespace

TEST(DatabaseWords, EachResultCodeIsSaidInTheUsersWordsOrLeftToTheErrorItself)
{
    // Extended codes such as SQLITE_CORRUPT_INDEX share the words of their primary code.
    // SQLITE_READONLY_DBMOVED is the exception and has its own words.
    const struct {
        int code;
        QString words;
    } cases[] = {
        {SQLITE_CORRUPT, kDamaged},
        {SQLITE_CORRUPT_INDEX, kDamaged},
        {SQLITE_NOTADB, kDamaged},
        {SQLITE_FULL, kFull},
        {SQLITE_READONLY, kReadOnly},
        {SQLITE_READONLY_DIRECTORY, kReadOnly},
        {SQLITE_READONLY_DBMOVED, kMoved},
        {SQLITE_IOERR, kDisk},
        {SQLITE_IOERR_READ, kDisk},
        {SQLITE_IOERR_SHORT_READ, kDisk},
        {SQLITE_IOERR_WRITE, kDisk},
        {SQLITE_IOERR_FSYNC, kDisk},
        {SQLITE_IOERR_TRUNCATE, kDisk},
        // A rule of the schema and a fault of the program have no words.
        {SQLITE_CONSTRAINT_UNIQUE, QString()},
        {SQLITE_ERROR, QString()},
    };
    for (const auto& c : cases) {
        const Error error = sqliteError(c.code);
        EXPECT_EQ(databaseErrorWords(error), c.words) << c.code;
        EXPECT_EQ(databaseErrorText(error), c.words.isEmpty() ? error.description() : c.words) << c.code;
    }
    // The same code coming from a source other than SQLite gets no words, so the mapping looks at
    // the source as well as the code.
    const Error other(QStringLiteral("C++"), QStringLiteral("disk I/O error"), {}, SQLITE_IOERR);
    EXPECT_EQ(databaseErrorWords(other), QString()) << "only SQLite's errors carry its codes";
}

TEST_F(DatabaseWordsTest, ARefusedWriteIsSaidInItsOwnWords)
{
    const QString why = QStringLiteral("La empresa AAA está dañada: su contenido está dañado.");
    // refuseWrites makes the connection fail any write. The failure carries SQLITE_READONLY in its
    // low byte, as SQLite's extended codes do, yet its words are the reason given here rather than
    // kReadOnly.
    db.refuseWrites(why);
    const Error refused = failureOf([&] { insert(); });
    EXPECT_EQ(refused.code() & 0xFF, SQLITE_READONLY) << "a write that cannot be made, to every caller";
    EXPECT_EQ(databaseErrorWords(refused), why);
}

TEST_F(DatabaseWordsTest, AFullDiskIsSaid)
{
    // Capping max_page_count at the present page_count makes any write that needs a new page fail
    // with a full-database error.
    db.Execute(QStringLiteral("PRAGMA max_page_count = ") + db.QueryValue(QStringLiteral("PRAGMA page_count")).toText());
    EXPECT_EQ(databaseErrorWords(failureOf([&] { insert(); })), kFull);
}

TEST_F(DatabaseWordsTest, AFileRenamedOverOrMovedAwayWhileOpenIsSaid)
{
    // "Renamed over" copies the file and moves the copy onto the open path with std::rename, which
    // replaces an existing file where QFile::rename would refuse. "Moved away" renames the open
    // file off its path.
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "renamed over" : "moved away");
        // The first pass uses the SetUp connection; its Disconnect leaves the second pass to
        // reconnect.
        if (!db.lConnected()) {
            ASSERT_TRUE(db.Connect(file, false));
        }
        const QString other = folder.file(QStringLiteral("other.db"));
        QFile::remove(other);
        if (replaced) {
            ASSERT_TRUE(QFile::copy(file, other));
            ASSERT_EQ(std::rename(other.toLocal8Bit().constData(), file.toLocal8Bit().constData()), 0);
        } else {
            ASSERT_TRUE(QFile::rename(file, other));
        }
        EXPECT_EQ(databaseErrorWords(failureOf([&] { insert(); })), kMoved);
        db.Disconnect();
        // The file is moved back so it sits at its path again when the test ends.
        if (!replaced) {
            ASSERT_TRUE(QFile::rename(other, file));
        }
    }
}

TEST_F(DatabaseWordsTest, ADamagedPageIsSaid)
{
    // 200 rows of about 80 bytes each come to roughly 16000 bytes, well over one page. That makes
    // t's root page an interior page above the leaves.
    for (int i = 0; i < 200; ++i)
        db.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {Value(QString::number(i)), Value(QString(80, u'x'))});
    const int pageSize = db.QueryValue(QStringLiteral("PRAGMA page_size")).toInt();
    // rootpage counts from 1, so the page begins at byte (root - 1) × pageSize. That product is
    // taken in qsizetype so it cannot overflow int.
    const int root = db.QueryValue(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name='t'")).toInt();
    // The file is edited only after disconnecting, so no open connection holds the pages being
    // changed.
    db.Disconnect();
    QByteArray bytes = test::readBytes(file);
    // The table's root page no longer says what kind of page it is.
    bytes[qsizetype(root - 1) * pageSize] = char(0x7F);
    ASSERT_TRUE(test::writeBytes(file, bytes));
    ASSERT_TRUE(db.Connect(file, false));
    EXPECT_EQ(databaseErrorWords(failureOf([&] { insert(); })), kDamaged);
}
