#pragma once
// The document number of a copied invoice.

#include <QString>

namespace lodrix {

// A final letter "A".."Y" becomes the next letter, a final "Z" becomes "AA",
// anything else gets "A" appended: F-12 -> F-12A -> F-12B, F-12Z -> F-12AA.
QString nextDocumentNumber(const QString& numDoc);

}  // namespace lodrix
