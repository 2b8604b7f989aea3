#pragma once
// The valid check of the subaccount code fields.

namespace lodrix {

class TMaskEdit;

// True when the trimmed value is already complete; otherwise the edit shows
// the expanded code and the answer is false, so the user confirms it by
// leaving the field again.
bool VALIDCTA(TMaskEdit& edit);

}  // namespace lodrix
