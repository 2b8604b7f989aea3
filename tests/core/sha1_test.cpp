/*
 * Checks the SHA1 helper against well-known digest vectors, returned as 40 upper-case hex
 * characters, and checks that it hashes every byte, embedded zeros included, and turns text into
 * Windows-1252 bytes before hashing.
 */
#include "core/sha1.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(Sha1, StandardVectors)
{
    EXPECT_EQ(SHA1("abc"), QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    EXPECT_EQ(SHA1(""), QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"));
    EXPECT_EQ(SHA1(QByteArray(1000000, 'a')), QStringLiteral("34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"));
    EXPECT_EQ(SHA1(QStringLiteral("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              QStringLiteral("84983E441C3BD26EBAAE4AA1F95129E5E54670F1"));
}

TEST(Sha1, EveryByteCountsAndTextsAreWindows1252)
{
    EXPECT_NE(SHA1(QByteArray("a\0b", 3)), SHA1(QByteArray("a")));
    EXPECT_EQ(SHA1(QByteArray("a\0b", 3)).size(), 40);
    // The ñ becomes the single Windows-1252 byte 0xF1, so hashing the text and hashing those raw
    // bytes must give the same digest.
    EXPECT_EQ(SHA1(QStringLiteral("peña")), SHA1(QByteArray("pe\xf1" "a")));
    EXPECT_EQ(SHA1(QString()), SHA1(""));
}
