#pragma once
// Deleting one invoice of the VAT books or one bill of the portfolio inside
// the caller's transaction, with its "Del" audit row.

#include <QtGlobal>

namespace lodrix {

class TEMPRESA;

// Deletes the invoice (and, for a cash-basis invoice, its payments first)
// or the bill with that row id, through the books; they throw on a database
// error or a missing row, and the caller rolls its transaction back.
void deleteLibroIvaRow(TEMPRESA& company, qint64 rowId);
void deleteCarteraRow(TEMPRESA& company, qint64 rowId);

}  // namespace lodrix
