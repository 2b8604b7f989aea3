#pragma once
// A subaccount code typed in a field where it must exist and does not: the
// user is told so and may create it on the spot, as F3 on the field would.

#include <QString>

class QWidget;

namespace lodrix {

class TEMPRESA;

// Says that the subaccount `code` (ten digits) does not exist and, when the
// user may write, offers its record form starting from that code. True when
// it was created; `code` then holds the saved code.
bool offerMissingSubaccount(QWidget* owner, QString& code, TEMPRESA& company);

}  // namespace lodrix
