#pragma once
// The tax agency's key lists the invoice form offers: each item is its key,
// " - " and a description; the form stores only the key.

#include <QString>
#include <QStringList>

namespace lodrix {

enum class VatKeyList {
    ClaveOper,       // operation key: the first character
    ClaveFactura,    // invoice type: the first 2 characters
    ClaveRegimen,    // special regime: the first 2 characters
    TipoOper,        // intra-EU operation type: "A" or "B"
    Estado,          // member state: the 2-letter code
    SituInmueble,    // premises situation: "1".."4"
    MedioPago,       // payment means: its letter
};

// The items of a list; `received` picks the list of received invoices where
// the two books differ. Invoice types of a fiscal year after 2017 have no
// empty item: a key is then required.
QStringList vatKeyItems(VatKeyList list, bool received = true, int fiscalYear = 0);

// The key an item stores (" Operación habitual" stores a blank, the empty
// item an empty key).
QString vatStoredKey(VatKeyList list, const QString& item);

// The position of the item whose key is `key`, -1 when none is. Member
// states and intra-EU types match the first item that begins with the key,
// so an empty key selects the first item.
int vatKeyIndex(VatKeyList list, const QStringList& items, const QString& key);

}  // namespace lodrix
