/*
 * Runs the invoice form modally on an in-memory record. A new request starts the form from the
 * entry's date, number, line, type and document; an existing one loads the record and then its
 * entry. The caller gets back the saved invoice, or nothing.
 */
#include "journal/ui/invoiceformopen.h"

#include "journal/ui/tfichalibroiva.h"

namespace lodrix {

void loadRequest(TFichaLibroIva& form, const InvoiceRequest& request)
{
    const books::Invoice& r = request.record;
    if (request.isNew) {
        form.Nuevo(r.fAsiento, r.asiento, r.apunte, r.tipo, r.numDoc);
        return;
    }
    form.LoadMem(r);
    form.readWithEntry(request.entry, request.entryRead);
}

std::optional<books::Invoice> editInvoiceInForm(TEMPRESA& company, QWidget* parent, const InvoiceRequest& request)
{
    TFichaLibroIva form(company, parent, request.isNew);
    loadRequest(form, request);
    if (form.exec() != TFichaLibroIva::resAceptar)
        return std::nullopt;
    return form.SaveMem();
}

std::optional<books::Invoice> confirmInvoiceDeletionInForm(TEMPRESA& company, QWidget* parent,
                                                          const books::Invoice& invoice)
{
    TFichaLibroIva form(company, parent, false);
    // Deletion mode is set before the record is loaded. When deletion is confirmed, the invoice
    // handed in comes back unchanged.
    form.lBorrar = true;
    form.LoadMem(invoice);
    if (form.confirmDeletion() != TFichaLibroIva::resBorrar)
        return std::nullopt;
    return invoice;
}

}  // namespace lodrix
