#pragma once
// The invoice form and the bill form as the journal reaches them: opened
// modally on a record, they hand back a record instead of saving. The
// journal window answers with the real forms, tests with their own.

#include "books/bookrecords.h"
#include "books/readversion.h"

#include <optional>

namespace lodrix {

struct InvoiceRequest {
    books::Invoice record;  // the held, stored or new invoice shown
    bool isNew = false;  // no invoice yet: the form starts a new one
    // The stored entry the journal window read, and as it read it: what the
    // form writes at once ("Cambiar Nº Registro") is checked against it and
    // brings it up to date. Null while the entry is not stored.
    books::ReadVersion* entryRead = nullptr;
    books::EntryKey entry;
};

struct BillRequest {
    books::Bill record;
    bool isNew = false;
};

struct BillAnswer {
    books::Bill record;
    bool generarAsiento = false;  // "Generar asiento": add the two posting lines
};

class JournalForms {
public:
    virtual ~JournalForms() = default;
    // None when the form is cancelled.
    virtual std::optional<books::Invoice> editInvoice(const InvoiceRequest& request) = 0;
    virtual std::optional<BillAnswer> editBill(const BillRequest& request) = 0;
    // The invoice form in deletion mode: the record to delete once confirmed.
    virtual std::optional<books::Invoice> confirmInvoiceDeletion(const books::Invoice& invoice) = 0;
};

}  // namespace lodrix
