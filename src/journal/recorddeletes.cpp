/*
 * Each call forwards the row id to a temporary books::Books over the company; its exceptions reach
 * the caller.
 */
#include "journal/recorddeletes.h"

#include "books/books.h"
#include "core/empresa.h"

namespace lodrix {

void deleteLibroIvaRow(TEMPRESA& company, qint64 rowId)
{
    books::Books(company).deleteInvoice(rowId);
}

void deleteCarteraRow(TEMPRESA& company, qint64 rowId)
{
    books::Books(company).deleteBill(rowId);
}

}  // namespace lodrix
