#pragma once
// The amounts of an invoice from its five rate lines: VAT and surcharge per
// line, withholding and total, as the invoice form recomputes them when the
// user leaves a field, and the derived columns its save stores. Rates are
// held as amounts too (21 % is 21.00), so everything stays in whole cents.

#include "books/bookrecords.h"

#include <array>

namespace lodrix {

using VatRateLine = books::RateLine;

struct VatAmounts {
    std::array<VatRateLine, books::kRateLines> lines;
    Amount tipoIrpf;
    Amount baseIrpf;
    Amount irpf;
    Amount total;

    Amount sumBases() const;
    bool operator==(const VatAmounts&) const = default;
};

// The field the user left; None after a flag or a key changed.
enum class VatField { None, Base, TipoIva, Iva, TipoRec, Rec, TipoIrpf, BaseIrpf, Irpf, Total };
struct VatFieldRef {
    VatField field = VatField::None;
    int line = 0;  // 0..4 for the fields of a rate line
};

// The company's rate lists and the flag that picks between them.
struct VatRateLists {
    QString tiposIva;
    QString tiposRec;
    QString tiposIgic;
    QString tiposRecIgic;
    bool igic = false;
};

struct VatCalcResult {
    bool accepted = true;  // false: the rate left is not in the company's list
    QString alert;
};

// Recomputes `a` after the user left `left`. `before` is the value the field
// held before the edit (it tells a hand-typed withholding base apart from
// one that follows the bases). A refused rate keeps the amounts recomputed
// with it, as the form shows them.
VatCalcResult Calcular(VatAmounts& a, VatFieldRef left, Amount before, bool reverseCharge, const VatRateLists& rates);

// Whether the 5-character form of the rate (" 4.00", "21.00") is in the list.
bool rateInList(const QString& list, Amount rate);

VatAmounts amountsOf(const books::Invoice& invoice);
void putAmounts(books::Invoice& invoice, const VatAmounts& a);

// Base, IVA, Recargo, IRPF, TotalFact, CriterioCaja and Libro from the
// record's lines and keys; never typed.
void deriveInvoiceColumns(books::Invoice& invoice);

}  // namespace lodrix
