#pragma once
// The VAT number of an operator of another member state as the agency's
// files carry it, one rule for the 347, the 340 and the SII request.

#include <QString>

class QDate;

namespace lodrix {

struct MemberStateVat {
    // The state's VAT code ("EL" for Greece) and the number; empty when the
    // country is no member state on that date or there is no number.
    QString number;
    // Why the party is left out: its number carries another state's code.
    QString falta;
};

// `id` as typed (with or without its state's code, blanks and hyphens
// dropped), `pais` the party's country; `customer` names the party in
// `falta`.
MemberStateVat memberStateVat(const QString& id, const QString& pais, const QDate& date, bool customer);

}  // namespace lodrix
