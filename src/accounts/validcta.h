#pragma once
// Account codes typed short ("43.5", "572", "430012") and the 10 digits of
// the subaccount they stand for.

#include <QString>

namespace lodrix {

class TMaskEdit;

// Expands a typed code in place: the account before a point and the number
// after it, else the account's digits and the number's; an empty code and
// one of 10 characters or more without a point stay as they are.
void VALID_CTA(QString& code);
// The same as a value.
QString expandedAccountCode(const QString& code);

// The valid check of subaccount fields: true when the trimmed value is
// already complete; otherwise the edit shows the expanded code and the
// answer is false, so the user confirms it by leaving the field again.
bool VALIDCTA(TMaskEdit& edit);

}  // namespace lodrix
