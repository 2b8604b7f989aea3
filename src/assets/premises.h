#pragma once
// The register of rented premises without its windows: the situation codes,
// the province of a row among the province items, and the listing's kind.

#include "accounts/masterlisting.h"

#include <QString>
#include <QStringList>

namespace lodrix {

// The columns of a premises row, its code first: what a copy of the
// register into another company writes.
const QStringList& premisesColumns();

// The texts of `SituInmueble` "1" to "4", in that order.
const QStringList& premisesSituations();
// The list position (0-based) of a stored situation; the first when unknown.
int situationIndex(const QString& stored);
// The stored situation of a list position: its number as one digit.
QString situationCode(int index);

// The item of the province list whose first two characters are the code;
// -1 when none is (an empty code included).
int provinceIndex(const QStringList& items, const QString& code);
// The code stored for a province item: its first two characters; "" for
// none chosen.
QString provinceCode(const QString& item);

// A typed premises code as stored: zero-filled to 4 digits; "" stays "".
QString premisesCode(const QString& typed);

// "Listado de inmuebles".
const MasterListingKind& inmueblesListing();

}  // namespace lodrix
