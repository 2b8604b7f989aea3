#pragma once
// Company menu commands that decide with the user: the engine's checks and
// questions shown here.

namespace lodrix {

// Deletes the company chosen in the company list, after its checks and the
// two questions.
void EMPBORRAR();

}  // namespace lodrix
