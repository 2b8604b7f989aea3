#pragma once
// The picture proposed for a text that is one field of the given type.

#include <QString>

namespace lodrix {

// "N": "@E " and the grouped nines the length holds ("@E 9,999,999,999.99"
// for 12 with 2 decimals); "D" "99/99/9999"; "L" "Y"; "" for other types.
QString proposedFieldPicture(const QString& type, int length, int decimals);

}  // namespace lodrix
