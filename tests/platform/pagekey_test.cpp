#include "platform/pagekey.h"
#include "platform/sqlitedatasource.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sqlite3.h>

using namespace lodrix;

namespace {

// Published vectors of PBKDF2-HMAC-SHA256, and a password longer than a
// hash block (hashed first) checked against OpenSSL's own derivation.
TEST(PageKey, DerivesAsPbkdf2HmacSha256)
{
    struct Case {
        QByteArray password;
        QByteArray salt;
        int iterations;
        QByteArray hex;
    };
    const QList<Case> cases = {
        {"password", "salt", 1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password", "salt", 4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pbkdf2Sha256(c.password, c.salt, c.iterations).toHex(), c.hex) << c.password.constData();

    const QByteArray longPassword(100, 'k');
    const QByteArray salt("0123456789abcdef");
    unsigned char expected[32];
    ASSERT_EQ(PKCS5_PBKDF2_HMAC(longPassword.constData(), int(longPassword.size()),
                                reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), 1000,
                                EVP_sha256(), sizeof expected, expected),
              1);
    EXPECT_EQ(pbkdf2Sha256(longPassword, salt, 1000), QByteArray(reinterpret_cast<const char*>(expected), 32));
}

// The key given to a connection of a file of `fileName`, opened bare.
QByteArray keyFor(const QString& fileName, const QByteArray& password)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    const QByteArray key = connectionKey(db, password);
    sqlite3_close_v2(db);
    return key;
}

// An enciphered file is keyed with the page key derived here, and reads as
// with the cipher's own derivation; a wrong key is still refused; a new or
// plain file gets the password, for the cipher to make its salt.
TEST(PageKey, AnEncipheredFileOpensThroughTheDerivedKey)
{
    test::TestFolder folder;
    const QString enciphered = folder.file(QStringLiteral("e.db"));
    const QString plain = folder.file(QStringLiteral("p.db"));
    const QByteArray password("0123456789abcdef");
    EXPECT_EQ(keyFor(enciphered, password), password) << "a new file has no salt yet";
    {
        SqliteDataSource db;
        db.setKey(password);
        ASSERT_TRUE(db.Connect(enciphered, true));
        db.ExecuteScript(QStringLiteral("CREATE TABLE t(a TEXT); INSERT INTO t VALUES('Peña');"));
        SqliteDataSource bare;
        ASSERT_TRUE(bare.Connect(plain, false));
        bare.Execute(QStringLiteral("CREATE TABLE t(a TEXT)"));
    }
    EXPECT_TRUE(keyFor(enciphered, password).startsWith("raw:"));
    EXPECT_EQ(keyFor(plain, password), password);

    for (int opening = 0; opening < 2; ++opening) {
        SqliteDataSource again;
        again.setKey(password);
        ASSERT_TRUE(again.Connect(enciphered, true)) << again.lastConnectError().toStdString();
        EXPECT_EQ(again.QueryValue(QStringLiteral("SELECT a FROM t")).toText(), QStringLiteral("Peña"));
    }
    SqliteDataSource wrong;
    wrong.setKey("fedcba9876543210");
    EXPECT_FALSE(wrong.Connect(enciphered, true));
}

// A file enciphered with `password`, holding one row.
void makeEnciphered(const QString& fileName, const QByteArray& password)
{
    SqliteDataSource db;
    db.setKey(password);
    ASSERT_TRUE(db.Connect(fileName, true));
    db.ExecuteScript(QStringLiteral("CREATE TABLE t(a TEXT); INSERT INTO t VALUES('Peña');"));
}

// The row of t read through a connection keyed with `password`, or "" when
// the file does not open with it.
QString connectedRow(const QString& fileName, const QByteArray& password)
{
    SqliteDataSource db;
    db.setKey(password);
    if (!db.Connect(fileName, true))
        return {};
    return db.QueryValue(QStringLiteral("SELECT a FROM t")).toText();
}

// Attaches `fileName` to `db` as "otro" with `key`; the row of t there, or
// "" when the file does not attach or read.
QString attachedRow(sqlite3* db, const QString& fileName, const QByteArray& key)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS otro KEY ?", -1, &stmt, nullptr);
    const QByteArray path = fileName.toUtf8();
    sqlite3_bind_text(stmt, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    const int attached = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (attached != SQLITE_DONE)
        return {};
    QString row;
    if (sqlite3_prepare_v2(db, "SELECT a FROM otro.t", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        row = QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "DETACH DATABASE otro", nullptr, nullptr, nullptr);
    return row;
}

// The key started ahead of the connections is derived once: the file's
// connections and its attachment to another take it; a wrong key is still
// refused, in a connection and in an attachment.
TEST(PageKey, AKeyDerivedAheadIsSharedByTheFilesConnectionsAndAttachments)
{
    test::TestFolder folder;
    const QString enciphered = folder.file(QStringLiteral("e.db"));
    const QByteArray password("0123456789abcdef");
    makeEnciphered(enciphered, password);

    const int before = pageKeyDerivations();
    derivePageKeyAhead(enciphered, password);
    derivePageKeyAhead(enciphered, password);
    EXPECT_EQ(connectedRow(enciphered, password), QStringLiteral("Peña"));
    EXPECT_EQ(connectedRow(enciphered, password), QStringLiteral("Peña"));
    SqliteDataSource other;
    ASSERT_TRUE(other.Connect(folder.file(QStringLiteral("p.db")), false));
    const QByteArray key = attachKey(other.handle(), enciphered, password);
    EXPECT_TRUE(key.startsWith("raw:"));
    EXPECT_EQ(attachedRow(other.handle(), enciphered, key), QStringLiteral("Peña"));
    EXPECT_EQ(pageKeyDerivations(), before + 1);

    const QByteArray wrongPassword("fedcba9876543210");
    EXPECT_EQ(attachedRow(other.handle(), enciphered, attachKey(other.handle(), enciphered, wrongPassword)), QString());
    EXPECT_EQ(connectedRow(enciphered, wrongPassword), QString());
    EXPECT_EQ(attachKey(other.handle(), folder.file(QStringLiteral("p.db")), password), password) << "a plain file";
}

}  // namespace
