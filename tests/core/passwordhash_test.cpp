/*
 * Checks HASHCLAVE and verifyPassword for the PBKDF2 form and for the older 48-character form. It
 * also checks needsRehash, which decides when a stored text should be replaced. Only the last test
 * changes the iteration count, and it sets it back to test::kTestPasswordIterations at the end.
 */
#include "core/passwordhash.h"
#include "fastpasswords.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(PasswordHash, SamePasswordHashesDifferentlyAndVerifies)
{
    const QString a = HASHCLAVE(QStringLiteral("año2024"));
    const QString b = HASHCLAVE(QStringLiteral("año2024"));
    // Each call takes its own salt, so two hashes of one password differ yet both verify.
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 128);  // fits Usuarios.Clave
    EXPECT_TRUE(verifyPassword(QStringLiteral("año2024"), a));
    // Changing one letter, ñ to n, is enough to fail.
    EXPECT_FALSE(verifyPassword(QStringLiteral("ano2024"), a));
    EXPECT_FALSE(isLegacyHash(a));
}

TEST(PasswordHash, OlderFormStillVerifies)
{
    const QString old = legacyPasswordHash(QStringLiteral("secreto"), QStringLiteral("0a1b2c3d"));
    ASSERT_EQ(old.size(), 48);
    // The salt leads the stored text in upper case, and a salt given in lower or upper case gives
    // the same result.
    EXPECT_TRUE(old.startsWith(QStringLiteral("0A1B2C3D")));
    EXPECT_EQ(old, legacyPasswordHash(QStringLiteral("secreto"), QStringLiteral("0A1B2C3D")));
    EXPECT_TRUE(isLegacyHash(old));
    EXPECT_TRUE(verifyPassword(QStringLiteral("secreto"), old));
    // The password's case counts.
    EXPECT_FALSE(verifyPassword(QStringLiteral("Secreto"), old));
}

TEST(PasswordHash, MalformedStoredTextsNeverVerify)
{
    // An empty text, a count that is not a number, a count of 0, a count of 2000000000 and free
    // text are all refused.
    for (const QString& stored : {QString(), QStringLiteral("PBKDF2$x$00$00"), QStringLiteral("PBKDF2$0$00$00"),
                                  QStringLiteral("PBKDF2$2000000000$00$00"), QStringLiteral("texto cualquiera")})
        EXPECT_FALSE(verifyPassword(QString(), stored)) << stored.toStdString();
}

TEST(PasswordHash, HashesOfFewerIterationsVerifyAndAskToBeReplaced)
{
    // Made as the program made them with 120,000 iterations.
    const QString older = QStringLiteral("PBKDF2$120000$000102030405060708090a0b0c0d0e0f$")
                          + QStringLiteral("aeb70fdd59a3acbdcb70bb8e3b005dcc07ab38cc0f7d2a3c4cde08c7b874d03c");
    EXPECT_TRUE(verifyPassword(QStringLiteral("clave"), older));
    // The one place that hashes with the standard count, to check it is stored.
    setPasswordIterationsForTests(0);
    // Once the standard count is in force, a hash made with 120000 iterations asks to be replaced.
    EXPECT_TRUE(needsRehash(older));
    const QString current = HASHCLAVE(QStringLiteral("clave"));
    EXPECT_TRUE(current.startsWith(QStringLiteral("PBKDF2$600000$")));
    EXPECT_FALSE(needsRehash(current));
    // The older form asks to be replaced too.
    EXPECT_TRUE(needsRehash(legacyPasswordHash(QStringLiteral("clave"), QStringLiteral("01020304"))));
    setPasswordIterationsForTests(test::kTestPasswordIterations);
}
