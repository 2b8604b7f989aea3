#include "core/passwordhash.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(PasswordHash, SamePasswordHashesDifferentlyAndVerifies)
{
    const QString a = HASHCLAVE(QStringLiteral("año2024"));
    const QString b = HASHCLAVE(QStringLiteral("año2024"));
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 128);  // fits Usuarios.Clave
    EXPECT_TRUE(verifyPassword(QStringLiteral("año2024"), a));
    EXPECT_FALSE(verifyPassword(QStringLiteral("ano2024"), a));
    EXPECT_FALSE(isLegacyHash(a));
}

TEST(PasswordHash, OlderFormStillVerifies)
{
    const QString old = legacyPasswordHash(QStringLiteral("secreto"), QStringLiteral("0a1b2c3d"));
    ASSERT_EQ(old.size(), 48);
    EXPECT_TRUE(old.startsWith(QStringLiteral("0A1B2C3D")));
    EXPECT_EQ(old, legacyPasswordHash(QStringLiteral("secreto"), QStringLiteral("0A1B2C3D")));
    EXPECT_TRUE(isLegacyHash(old));
    EXPECT_TRUE(verifyPassword(QStringLiteral("secreto"), old));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Secreto"), old));
}

TEST(PasswordHash, MalformedStoredTextsNeverVerify)
{
    for (const QString& stored : {QString(), QStringLiteral("PBKDF2$x$00$00"), QStringLiteral("PBKDF2$0$00$00"),
                                  QStringLiteral("PBKDF2$2000000000$00$00"), QStringLiteral("texto cualquiera")})
        EXPECT_FALSE(verifyPassword(QString(), stored)) << stored.toStdString();
}
