#pragma once
// Moving every posting of one subaccount to another ("Traspasar apuntes
// a..."): journal lines, invoices and bills; the source stays, and fixed
// assets keep their accounts.

#include <QString>

namespace lodrix {

class TEMPRESA;

// In one transaction: the log line, every transferred column that holds the
// source set to the target, and one "Upd" audit row of the subaccount with
// source, target and the rows moved. An error is reported and nothing
// stays. True when done; false, with nothing written, when either code is
// empty or both are the same.
bool HacerTraspaso(TEMPRESA& company, const QString& source, const QString& target);

}  // namespace lodrix
