#pragma once
// Account codes typed short ("43.5", "572", "430012") and the 10 digits of
// the subaccount they stand for.

#include <QString>

namespace lodrix {

// Whether the text is made of the digits 0 to 9 only (and not empty).
bool isDigits(const QString& text);
// A subaccount code is exactly ten digits.
bool isSubaccountCode(const QString& code);

// Expands a typed code in place: the account before a point and the number
// after it, else the account's digits and the number's; an empty code, one
// of 10 characters or more without a point, and one with anything but
// digits and a single point stay as they are (and fail isSubaccountCode).
void VALID_CTA(QString& code);
// The same as a value.
QString expandedAccountCode(const QString& code);

}  // namespace lodrix
