#pragma once
// The valid check of the subaccount code fields.

namespace lodrix {

class TMaskEdit;

// Shows the typed code expanded to the subaccount's ten digits in the edit.
// The field is left at once: the code shown is the one taken, and a field
// that kept the focus to have it confirmed took the keys meant for the next
// one.
void VALIDCTA(TMaskEdit& edit);

}  // namespace lodrix
