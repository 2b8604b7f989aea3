/*
 * Checks the country list from GETPAISES, its lookup by code and countryCode, and the province
 * list from GETPROVINCIAS. Each entry is a code, a separator and a name. Country lookups answer
 * with a one-based position in a list whose first entry is empty.
 */
#include "accounts/countries.h"
#include "accounts/provinces.h"
#include "platform/codec.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace lodrix;

namespace {

// Country entries separate code and name with this no-break space followed by "- ", while
// provinces use an ordinary space.
const QString kNbsp = QString(QChar(0x00A0));

}  // namespace

TEST(Countries, ListHas242EntriesTheFirstEmptyAndTheAgencysCodesLast)
{
    const QStringList& list = GETPAISES();
    // 242 entries: the empty first one plus 241 coded entries.
    ASSERT_EQ(list.size(), 242);
    EXPECT_EQ(list.first(), "");
    EXPECT_EQ(list[1], "AF" + kNbsp + "- AFGANISTÁN");
    EXPECT_EQ(list[list.size() - 4], "QU" + kNbsp + "- OTROS PAÍSES O TERRITORIOS NO RELACIONADOS");
    EXPECT_EQ(list[list.size() - 3], "XB" + kNbsp + "- BANCO CENTRAL EUROPEO");
    EXPECT_EQ(list[list.size() - 2], "XU" + kNbsp + "- INSTITUCIONES DE LA UNIÓN EUROPEA");
    EXPECT_EQ(list.last(), "XN" + kNbsp + "- OTROS ORGANISMOS INTERNACIONALES");
}

TEST(Countries, EveryEntryIsACodeAndAnUpperCaseNameTheCodePageCanHold)
{
    const QStringList& list = GETPAISES();
    // Starts at 1 to skip the empty entry.
    for (qsizetype i = 1; i < list.size(); ++i) {
        const QString& entry = list[i];
        EXPECT_EQ(entry.mid(2, 3), kNbsp + "- ") << entry.toStdString();
        EXPECT_EQ(entry, entry.toUpper()) << entry.toStdString();
        // Converting to Windows-1252 and back must give the same text, which holds only if every
        // character of the name exists in that code page.
        EXPECT_EQ(fromWindows1252(toWindows1252(entry)), entry) << entry.toStdString();
        // GETPAISES(code) gives a one-based position, so entry i must answer i + 1.
        EXPECT_EQ(GETPAISES(entry.left(2)), i + 1) << "codes are unique: " << entry.toStdString();
    }
}

TEST(Countries, PositionsByCode)
{
    const struct {
        const char* code;
        const char* entry;
    } cases[] = {
        {"ES", "ESPAÑA"},
        {"XG", "LUXEMBURGO*"},
        {"LU", "LUXEMBURGO"},
        {"UN", "NIUE"},
        {"NC", "NUEVA CALEDONIA"},
        {"AN", "ANTILLAS NEERLANDESAS"},
        {"CS", "SERBIA Y MONTENEGRO"},
    };
    for (const auto& c : cases) {
        // Positions are one-based, hence the -1 when indexing the list.
        const int position = GETPAISES(QString::fromLatin1(c.code));
        EXPECT_EQ(GETPAISES()[position - 1], QString::fromLatin1(c.code) + kNbsp + "- " + QString::fromUtf8(c.entry));
    }
    // An unknown code and an empty one both give position 1, the empty entry.
    EXPECT_EQ(GETPAISES(QStringLiteral("ZZ")), 1);
    EXPECT_EQ(GETPAISES(QString()), 1);
    // countryCode takes the two-letter code back out of a full entry, and gives an empty code for
    // an empty string.
    EXPECT_EQ(countryCode(GETPAISES()[GETPAISES(QStringLiteral("FR")) - 1]), "FR");
    EXPECT_EQ(countryCode(QString()), "");
}

// Provinces are numbered 01 to 52 but listed in the order of their names, so the codes run 01 02
// 03 04 33 05 and onwards. The set below shows each code is used once.
TEST(Provinces, FiftyTwoCodedOneToFiftyTwoInTheOrderOfTheNames)
{
    const QStringList& list = GETPROVINCIAS();
    ASSERT_EQ(list.size(), 52);
    EXPECT_EQ(list.first(), "01 - ALAVA/ARABA");
    QSet<int> codes;
    for (const QString& entry : list) {
        EXPECT_EQ(entry.mid(2, 3), " - ");
        codes.insert(entry.left(2).toInt());
    }
    EXPECT_EQ(codes.size(), 52);
    EXPECT_TRUE(codes.contains(1) && codes.contains(52));
    for (const char* entry : {"15 - CORUÑA, A", "35 - PALMAS, LAS", "38 - S.C.TENERIFE", "52 - MELILLA"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(entry))) << entry;
    QStringList order;
    for (const QString& entry : list)
        order << entry.left(2);
    EXPECT_EQ(order.join(u' '), "01 02 03 04 33 05 06 08 09 10 11 39 12 51 13 14 15 16 17 18 19 20 21 22 07 23 24 25 "
                                "27 28 29 52 30 31 32 34 35 36 26 37 38 40 41 42 43 44 45 46 47 48 49 50");
}
