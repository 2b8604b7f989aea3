#pragma once
// One line of a journal entry as the journal edits it, with the invoice and
// bill records it holds, and a line removed from the entry but still stored.

#include "books/bookcodes.h"
#include "books/bookrecords.h"

#include <optional>

namespace lodrix {

struct JournalLine {
    QString Cuenta;
    Side side = Side::Debit;
    QString Concepto;
    Amount Debe;
    Amount Haber;
    int Ctrl347 = 0;  // 1: the line counts for the return 347
    QString Punteo = noTick();
    QString Enlace;  // invoice kind, bill mark, book type, bill type
    QString NumDoc;
    QString Apunte;
    QString ApunteCargado;  // the number as stored; empty for a new line
    qint64 RowId = 0;       // 0: not stored yet
    QString Titulo;

    std::optional<books::Invoice> iva;  // held on the first line of an invoice group
    std::optional<books::Bill> efecto;  // the bill that hangs on this line
    bool modif = false;
    bool borrado = false;  // in the audit snapshot: reported removed already

    // One code of the link, a blank past its end.
    QChar link(LinkPart part) const;
    void setLink(LinkPart part, QChar c);
    QChar invoiceKind() const { return link(LinkPart::InvoiceKind); }
    QChar bookType() const { return link(LinkPart::BookType); }
    QChar billType() const { return link(LinkPart::BillType); }
    bool isGenerated() const { return invoiceKind() == kGeneratedInvoice; }
    bool isEditedInvoice() const { return invoiceKind() == kEditedInvoice; }
    bool isInvoiceLine() const { return isGenerated() || isEditedInvoice(); }
    bool hasBill() const { return link(LinkPart::BillMark) == kBillMark; }
    // Upper-cased kind + book type + NumDoc; empty for a line of no invoice.
    QString groupKey() const;
    Amount amount() const { return Debe + Haber; }
    // "Cuenta DH Concepto Debe Haber", as the audit text writes a line.
    QString auditText() const;
    // The line as the books store it, under its number.
    books::Line stored() const;
};

// A stored line removed from the entry, with the records to delete with it.
struct RemovedLine {
    qint64 rowId = 0;
    QString apunte;  // its stored number
    std::optional<books::Invoice> iva;
    std::optional<books::Bill> efecto;
    bool clearBillLink = false;  // its bill stays in the portfolio, unlinked
};

}  // namespace lodrix
