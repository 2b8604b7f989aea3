#pragma once
// The tax agency's key lists the invoice form offers: each item is its key,
// " - " and a description; the form stores only the key.

#include <QString>
#include <QStringList>

class QDate;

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
// empty item: a key is then required. Member states are those of the
// fiscal year's first day (of today without a year).
QStringList vatKeyItems(VatKeyList list, bool received = true, int fiscalYear = 0);

// The member states for an invoice of that date (today when none): Great
// Britain ("GB") before 2021, Northern Ireland ("XI") from 2021. A stored
// key the date does not offer is listed all the same, so an invoice keeps
// what it was saved with.
QStringList memberStateItems(const QDate& invoiceDate, const QString& storedKey = {});

// The key an item stores (" Operación habitual" stores a blank, the empty
// item an empty key).
QString vatStoredKey(VatKeyList list, const QString& item);

// The position of the item whose key is `key`, -1 when none is. Member
// states and intra-EU types match the first item that begins with the key,
// so an empty key selects the first item.
int vatKeyIndex(VatKeyList list, const QStringList& items, const QString& key);

}  // namespace lodrix
