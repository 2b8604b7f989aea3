/*
 * Pins the conversion between QString and single-byte Windows-1252 text, its byte-wise
 * upper-casing, and the Spanish collation used to sort words. The codec tests check that each
 * character takes one byte, that anything the code page lacks becomes '?', and that all 256 byte
 * values survive a round trip. The collation tests check that each accented or special letter
 * counts as its own letter, placed right after its base.
 */
#include "platform/codec.h"
#include "platform/collation.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

using namespace lodrix;

TEST(Codec, SpanishLettersAndEuroAreOneByteEach)
{
    const QByteArray bytes = toWindows1252(QStringLiteral("ñÇ€"));
    ASSERT_EQ(bytes.size(), 3);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xF1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xC7);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0x80);
    EXPECT_EQ(fromWindows1252(bytes), QStringLiteral("ñÇ€"));
}

TEST(Codec, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(toWindows1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
    // A character that QString holds as a surrogate pair must give one '?', not one per UTF-16
    // unit.
    EXPECT_EQ(toWindows1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
}

TEST(Codec, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Every byte must decode to some character that encodes back to the same byte, including the
    // bytes Windows-1252 leaves unassigned.
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
}

TEST(Codec, UpperFoldsSpanishLetters)
{
    EXPECT_EQ(upperWindows1252(0xF1), 0xD1);  // ñ
    EXPECT_EQ(upperWindows1252(0xE1), 0xC1);  // á
    EXPECT_EQ(upperWindows1252(0xF7), 0xF7);  // ÷ stays
    EXPECT_EQ(upperWindows1252('z'), 'Z');
}

TEST(Collation, SpanishLetterOrder)
{
    QStringList words = {QStringLiteral("OSO"), QStringLiteral("ÑU"), QStringLiteral("NUBE"), QStringLiteral("CZAR"),
                         QStringLiteral("ÇA"), QStringLiteral("ÁRBOL"), QStringLiteral("AZUL"), QStringLiteral("BOTA")};
    // CZAR before ÇA and AZUL before ÁRBOL show that Ç and Á are compared as whole letters that
    // follow C and A. They are not treated as C and A carrying an accent.
    std::sort(words.begin(), words.end(), SpanishLess{});
    EXPECT_EQ(words, (QStringList{QStringLiteral("AZUL"), QStringLiteral("ÁRBOL"), QStringLiteral("BOTA"),
                                  QStringLiteral("CZAR"), QStringLiteral("ÇA"), QStringLiteral("NUBE"),
                                  QStringLiteral("ÑU"), QStringLiteral("OSO")}));
}

TEST(Collation, AccentedVowelSortsRightAfterItsBase)
{
    EXPECT_LT(compareSpanish(u"A", u"Á"), 0);
    EXPECT_LT(compareSpanish(u"Á", u"B"), 0);
    EXPECT_LT(compareSpanish(u"N", u"Ñ"), 0);
    EXPECT_LT(compareSpanish(u"Ñ", u"O"), 0);
    EXPECT_LT(compareSpanish(u"ab", u"abc"), 0);
    // Insensitive mode treats ñ and Ñ as one letter; sensitive mode does not.
    EXPECT_EQ(compareSpanish(u"peña", u"PEÑA", CaseMode::Insensitive), 0);
    EXPECT_NE(compareSpanish(u"peña", u"PEÑA", CaseMode::Sensitive), 0);
}
