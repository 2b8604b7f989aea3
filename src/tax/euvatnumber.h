#pragma once
// The VAT number of an operator of another member state as the agency's
// files carry it, one rule for the 347, the 340 and the SII request.

#include <QString>

class QDate;

namespace lodrix {

// The letters and digits of an id as typed, upper case.
QString idCharacters(const QString& id);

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

// Whether `id` is a NIF the Spanish agency assigned to someone it does not
// identify by a DNI or a company's code: a foreign entity ("N"), a
// permanent establishment ("W"), a foreigner ("X", "Y", "Z", "M"), a
// Spaniard abroad or under 14 ("L", "K"); a letter, seven digits and a
// check character. No member state's VAT number, typed without its code,
// begins with those letters.
bool isNifAssignedInSpain(const QString& id);

}  // namespace lodrix
