#pragma once
// The VAT books without their window: which invoices the list shows and in
// which order, the search, and deleting an invoice with its journal lines.

#include "accounts/listsearch.h"
#include "books/readversion.h"

#include <QDate>
#include <QString>

namespace lodrix {

class TEMPRESA;

// The list's statement over the company's invoices, filtered and ordered.
QString libroIvaStatement(const QString& where, const QString& order);
// The invoices of book `cTipo` ("S" or "R") whose subject subaccount exists;
// none before a book is chosen.
QString libroIvaWhere(const QString& cTipo);
// The order of the list sorted by column `column` (1-14); column 1 otherwise.
QString libroIvaOrder(int column);

// "Búsqueda avanzada" of the VAT books.
struct LibroIvaSearchFields {
    QDate desdeFecha;
    QDate hastaFecha;
    QString desdeSujeto;
    QString hastaSujeto;
    QString desdeBase;  // as typed; empty or not a number is left out
    QString hastaBase;
    QString conceptoEmpieza;
    QString conceptoContiene;
};
// The filled fields only, joined with " AND "; concepts fold case and take
// "%" and "_" literally.
SqlCondition libroIvaSearchCondition(const LibroIvaSearchFields& fields);

enum class BorrarResult { Done, NoRight, Failed };

// Deletes the invoice shown (`read` as it was read) in one transaction: its
// "I"/"i" lines of its entry (the entry's other lines stay as numbered),
// its payments, the log line, the "Del" audit row and the row. Nothing
// changes after an error (reported), nor when another workstation changed
// or removed the invoice since it was read (said).
BorrarResult Borrar(TEMPRESA& company, const books::Invoice& shown, const books::ReadVersion& read);

}  // namespace lodrix
