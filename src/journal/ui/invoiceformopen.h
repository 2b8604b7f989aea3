#pragma once
// The invoice form as the journal opens it: in memory on the invoice of a
// group of lines, or to confirm the invoice's deletion.

#include "journal/journalforms.h"

class QWidget;

namespace lodrix {

class TEMPRESA;
class TFichaLibroIva;

// Fills the form (not yet shown) with what the journal hands over.
void loadRequest(TFichaLibroIva& form, const InvoiceRequest& request);
std::optional<books::Invoice> editInvoiceInForm(TEMPRESA& company, QWidget* parent, const InvoiceRequest& request);
std::optional<books::Invoice> confirmInvoiceDeletionInForm(TEMPRESA& company, QWidget* parent,
                                                          const books::Invoice& invoice);

}  // namespace lodrix
