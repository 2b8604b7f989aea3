#pragma once
// A subaccount code typed in a field where it must exist and does not: the
// user is told so and may create it on the spot, as F3 on the field would.

#include <QString>

class QWidget;

namespace lodrix {

class TEMPRESA;
class TMaskEdit;

// "La subcuenta … no existe.", for a window that only reads the books.
QString missingSubaccountText(const QString& code);

// Says that the subaccount `code` does not exist and, when it is a code of
// ten digits and the user may write, offers its record form starting from
// that code. True when it was created; `code` then holds the saved code.
bool offerMissingSubaccount(QWidget* owner, QString& code, TEMPRESA& company);

// The same for a code field being left with a complete code that has no
// subaccount (an empty or a short code is left to the field's own check).
// True when it was created; the field then shows the saved code.
bool createMissingSubaccount(TMaskEdit& field, TEMPRESA& company);

}  // namespace lodrix
