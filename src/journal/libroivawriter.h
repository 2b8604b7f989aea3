#pragma once
// Writes a computed VAT book listing into the listing writer in one of the
// six layouts: invoices, cash-basis invoices, the previous year's pending
// ones and the summary by rate.

#include "journal/libroivalisting.h"

namespace lodrix {

class ListingSink;

void writeLibroIvaListing(ListingSink& sink, const LibroIvaListing& listing, const LibroIvaListingOptions& options);

}  // namespace lodrix
