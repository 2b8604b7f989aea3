#include "journal/ui/invoiceformopen.h"

#include "journal/ui/tfichalibroiva.h"

namespace lodrix {

std::optional<TIva> editInvoiceInForm(TEMPRESA& company, QWidget* parent, const InvoiceRequest& request)
{
    TFichaLibroIva form(company, parent, request.isNew);
    const TIva& r = request.record;
    if (request.isNew)
        form.Nuevo(r.date(QStringLiteral("FAsiento")), r.text(QStringLiteral("Asiento")),
                   r.text(QStringLiteral("Apunte")), r.Tipo(), r.NumDoc());
    else
        form.LoadMem(r);
    if (form.exec() != TFichaLibroIva::resAceptar)
        return std::nullopt;
    return form.SaveMem();
}

std::optional<TIva> confirmInvoiceDeletionInForm(TEMPRESA& company, QWidget* parent, const TIva& invoice)
{
    TFichaLibroIva form(company, parent, false);
    form.lBorrar = true;
    form.LoadMem(invoice);
    if (form.confirmDeletion() != TFichaLibroIva::resBorrar)
        return std::nullopt;
    return invoice;
}

}  // namespace lodrix
