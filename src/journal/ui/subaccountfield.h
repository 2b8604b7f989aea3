#pragma once
// A subaccount field with its title beside it, as the bill and payment
// windows check it on leaving.

class QLineEdit;

namespace lodrix {

class TEMPRESA;
class TMaskEdit;

// Expands the typed code and shows the subaccount's title (none when it
// does not exist). True when the code exists; an empty code is false.
bool checkSubaccountField(TEMPRESA& company, TMaskEdit& code, QLineEdit& title);

}  // namespace lodrix
