/*
 * Tests the VAT key lists. vatKeyItems builds the items of a list for received or issued invoices
 * and a fiscal year. vatStoredKey reduces an item to the key saved on records, and vatKeyIndex
 * finds an item's position from a stored key. memberStateItems builds the member-state list for a
 * date, and a stored key outside that date's range still stays listed.
 */
#include "journal/vatkeys.h"

#include <QDate>
#include <QSet>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

// One expected list size; items is compared with the size of what vatKeyItems returns.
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
        // "LC", the customs' supplementary settlement, is a received type only.
        {VatKeyList::ClaveFactura, true, 2017, 13}, {VatKeyList::ClaveFactura, false, 2017, 10},
        {VatKeyList::ClaveFactura, true, 2018, 12}, {VatKeyList::ClaveRegimen, true, 2024, 12},
        // "17", the one-stop-shop regimes, on issued invoices only.
        {VatKeyList::ClaveRegimen, false, 2024, 17}, {VatKeyList::TipoOper, true, 2024, 2},
        // 27 states with Croatia and the empty item: Great Britain until
        // 2020, Northern Ireland from 2021.
        {VatKeyList::Estado, true, 2024, 28},       {VatKeyList::Estado, true, 2020, 28},
        {VatKeyList::SituInmueble, true, 2024, 4},
        {VatKeyList::MedioPago, true, 2024, 3},
    };
    // The list is streamed as an int with its direction and year, so a failure names its case.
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
        // Every list is read for fiscal year 2017, in each direction where the two differ.
        const QStringList items = vatKeyItems(l.list, l.received, 2017);
        QStringList keys;
        for (const QString& item : items) {
            const QString key = vatStoredKey(l.list, item);
            // The key is what comes before " - ", and it finds its item back.
            if (!item.isEmpty() && item != QStringLiteral(" Operación habitual")) {
                // Compares the key plus the three-character separator. For example, key "I" checks
                // the first four characters against "I - ".
                EXPECT_EQ(item.left(key.size() + 3), key + QStringLiteral(" - ")) << item.toStdString();
            }
            // A stored key must lead back to the item's own position, so saved records reopen on
            // the right item.
            EXPECT_EQ(vatKeyIndex(l.list, items, key), items.indexOf(item)) << item.toStdString();
            keys << key;
        }
        // Keys must be unique within a list. Otherwise vatKeyIndex could not tell two items apart.
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }
}

TEST(VatKeysTest, OperationKeysStoreTheirFirstCharacter)
{
    const QStringList items = vatKeyItems(VatKeyList::ClaveOper, true);
    // The first received operation item stores a single space, not an empty string.
    EXPECT_EQ(vatStoredKey(VatKeyList::ClaveOper, items.first()), QStringLiteral(" "));
    EXPECT_EQ(vatStoredKey(VatKeyList::ClaveOper, QStringLiteral("I - Inversión del sujeto pasivo (ISP)")),
              QStringLiteral("I"));
    // Received and issued lists differ for both operation and regime keys.
    EXPECT_NE(items, vatKeyItems(VatKeyList::ClaveOper, false));
    EXPECT_NE(vatKeyItems(VatKeyList::ClaveRegimen, true), vatKeyItems(VatKeyList::ClaveRegimen, false));
}

TEST(VatKeysTest, MemberStatesGainCroatia)
{
    const QStringList items = vatKeyItems(VatKeyList::Estado);
    EXPECT_TRUE(items.first().isEmpty());
    EXPECT_EQ(items.at(3), QStringLiteral("BE") + QChar(0xA0) + QStringLiteral("- BÉLGICA"));
    EXPECT_GE(vatKeyIndex(VatKeyList::Estado, items, QStringLiteral("HR")), 0);
    // An empty key finds the empty first item at index 0.
    EXPECT_EQ(vatKeyIndex(VatKeyList::Estado, items, QString()), 0);
    EXPECT_EQ(vatStoredKey(VatKeyList::Estado, items.at(3)), QStringLiteral("BE"));
}

TEST(VatKeysTest, GreatBritainBefore2021NorthernIrelandFromThenStoredKeysKept)
{
    struct Case {
        QDate date;
        const char* stored;
        bool gb;
        bool xi;
    };
    const Case cases[] = {
        {QDate(2020, 12, 31), "", true, false}, {QDate(2021, 1, 1), "", false, true},
        {QDate(2024, 6, 1), "GB", true, true},  // an invoice saved with "GB" keeps it
        {QDate(2020, 6, 1), "XI", true, true},  {QDate(2024, 6, 1), "FR", false, true},
    };
    for (const Case& c : cases) {
        // The stored key is passed so an invoice's saved state stays selectable even when the date
        // would leave it out.
        const QStringList items = memberStateItems(c.date, QString::fromLatin1(c.stored));
        EXPECT_EQ(vatKeyIndex(VatKeyList::Estado, items, QStringLiteral("GB")) >= 0, c.gb) << c.date.toString().toStdString();
        EXPECT_EQ(vatKeyIndex(VatKeyList::Estado, items, QStringLiteral("XI")) >= 0, c.xi) << c.date.toString().toStdString();
        // A state unaffected by the change is listed for every date.
        EXPECT_GE(vatKeyIndex(VatKeyList::Estado, items, QStringLiteral("FR")), 0);
    }
    // From 2021 the Northern Ireland item is appended last.
    EXPECT_EQ(memberStateItems(QDate(2021, 1, 1)).last(), QStringLiteral("XI") + QChar(0xA0) + QStringLiteral("- IRLANDA DEL NORTE"));
    // The fiscal year's list is that of its first day.
    EXPECT_EQ(vatKeyItems(VatKeyList::Estado, true, 2020), memberStateItems(QDate(2020, 1, 1)));
}

TEST(VatKeysTest, TheAgencysNewerKeysAreListedWithTheirTexts)
{
    EXPECT_TRUE(vatKeyItems(VatKeyList::ClaveFactura, true, 2024).contains(QStringLiteral("LC - Aduanas - Liquidación complementaria")));
    EXPECT_EQ(vatKeyItems(VatKeyList::ClaveRegimen, false, 2024).last(),
              QStringLiteral("17 - Operación acogida a alguno de los regímenes previstos en el Capítulo XI del Título IX "
                             "(OSS e IOSS)"));
    // -1 means not found: regime 17 is absent from the received list.
    EXPECT_EQ(vatKeyIndex(VatKeyList::ClaveRegimen, vatKeyItems(VatKeyList::ClaveRegimen, true, 2024), QStringLiteral("17")), -1);
}

}  // namespace
}  // namespace lodrix
