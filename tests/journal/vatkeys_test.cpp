#include "journal/vatkeys.h"

#include <QSet>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

struct ListCase {
    VatKeyList list;
    bool received;
    int fiscalYear;
    int items;
};

TEST(VatKeysTest, EveryListHasItsNumberOfItems)
{
    const ListCase cases[] = {
        {VatKeyList::ClaveOper, true, 2024, 27},    {VatKeyList::ClaveOper, false, 2024, 31},
        {VatKeyList::ClaveFactura, true, 2017, 12}, {VatKeyList::ClaveFactura, false, 2017, 10},
        {VatKeyList::ClaveFactura, true, 2018, 11}, {VatKeyList::ClaveRegimen, true, 2024, 12},
        {VatKeyList::ClaveRegimen, false, 2024, 16}, {VatKeyList::TipoOper, true, 2024, 2},
        // 27 with Croatia added to the 26 states and the empty item.
        {VatKeyList::Estado, true, 2024, 28},       {VatKeyList::SituInmueble, true, 2024, 4},
        {VatKeyList::MedioPago, true, 2024, 3},
    };
    for (const ListCase& c : cases)
        EXPECT_EQ(vatKeyItems(c.list, c.received, c.fiscalYear).size(), c.items)
            << int(c.list) << " received " << c.received << " year " << c.fiscalYear;
}

TEST(VatKeysTest, EachItemGivesItsStoredKey)
{
    const struct {
        VatKeyList list;
        bool received;
        const char* key;
    } lists[] = {{VatKeyList::ClaveOper, true, nullptr},   {VatKeyList::ClaveOper, false, nullptr},
                 {VatKeyList::ClaveFactura, true, nullptr}, {VatKeyList::ClaveRegimen, true, nullptr},
                 {VatKeyList::ClaveRegimen, false, nullptr}, {VatKeyList::TipoOper, true, nullptr},
                 {VatKeyList::SituInmueble, true, nullptr}, {VatKeyList::MedioPago, true, nullptr}};
    for (const auto& l : lists) {
        const QStringList items = vatKeyItems(l.list, l.received, 2017);
        QStringList keys;
        for (const QString& item : items) {
            const QString key = vatStoredKey(l.list, item);
            // The key is what comes before " - ", and it finds its item back.
            if (!item.isEmpty() && item != QStringLiteral(" Operación habitual")) {
                EXPECT_EQ(item.left(key.size() + 3), key + QStringLiteral(" - ")) << item.toStdString();
            }
            EXPECT_EQ(vatKeyIndex(l.list, items, key), items.indexOf(item)) << item.toStdString();
            keys << key;
        }
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }
}

TEST(VatKeysTest, OperationKeysStoreTheirFirstCharacter)
{
    const QStringList items = vatKeyItems(VatKeyList::ClaveOper, true);
    EXPECT_EQ(vatStoredKey(VatKeyList::ClaveOper, items.first()), QStringLiteral(" "));
    EXPECT_EQ(vatStoredKey(VatKeyList::ClaveOper, QStringLiteral("I - Inversión del sujeto pasivo (ISP)")),
              QStringLiteral("I"));
    EXPECT_NE(items, vatKeyItems(VatKeyList::ClaveOper, false));
    EXPECT_NE(vatKeyItems(VatKeyList::ClaveRegimen, true), vatKeyItems(VatKeyList::ClaveRegimen, false));
}

TEST(VatKeysTest, MemberStatesKeepGreatBritainAndGainCroatia)
{
    const QStringList items = vatKeyItems(VatKeyList::Estado);
    EXPECT_TRUE(items.first().isEmpty());
    EXPECT_EQ(items.at(3), QStringLiteral("BE") + QChar(0xA0) + QStringLiteral("- BÉLGICA"));
    EXPECT_GE(vatKeyIndex(VatKeyList::Estado, items, QStringLiteral("HR")), 0);
    EXPECT_GE(vatKeyIndex(VatKeyList::Estado, items, QStringLiteral("GB")), 0);
    EXPECT_EQ(vatKeyIndex(VatKeyList::Estado, items, QString()), 0);
    EXPECT_EQ(vatStoredKey(VatKeyList::Estado, items.at(3)), QStringLiteral("BE"));
}

}  // namespace
}  // namespace lodrix
